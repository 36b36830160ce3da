#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/model.hpp"
#include "analysis/session_record.hpp"
#include "reports/layout.hpp"
#include "support/scratch.hpp"

namespace quilo {

/// The banner line that closes every report.
inline constexpr const char* kBannerLine = "> Quilo 1.403 - mailer log statistics";

/// A model of a report window put together from its parts, with the report
/// files in a fresh temporary directory and the report day 02 Mar.
struct ReportStage {
  /// Sets the link addresses, in their order.
  void Links(const std::vector<std::string>& addresses);
  /// Sets the links with their totals as the analysis would have found them.
  void Totals(const std::vector<std::pair<std::string, LinkTotals>>& links);
  /// Sets the calls' session records.
  void Sessions(const std::vector<SessionRecord>& records);
  /// Sets the addresses dialled outside calls.
  void Dialled(const std::vector<std::string>& addresses);
  /// Sets link k's transfer lines from UTF-8 lines.
  void TransferLog(int link, const std::vector<std::string>& lines);

  /// The model of the parts set so far, put together once, when it is first needed.
  const WindowModel& Model();
  /// Writes report N with the writer and returns its bytes.
  using Writer = void (*)(const WindowModel&, const ReportFrame&, const std::string&);
  std::string Write(Writer writer, int report);
  /// The bytes of report N as last written.
  std::string Report(int report) const;

  ScratchDir dir;
  ReportFrame frame{"02 Mar", kBannerLine};
  std::vector<std::string> addresses;
  std::optional<std::vector<std::pair<std::string, LinkTotals>>> totals;
  std::vector<SessionRecord> records;
  std::vector<std::string> dialled;
  std::map<int, std::vector<std::string>> transferLogs;
  WindowModel model;
  bool built = false;
};

/// A call with the given figures: ZedZap, unprotected, not aborted, 10:00-10:01.
SessionRecord SessionCall(std::string address, int direction = 1, long long bytesIn = 0, long long bytesOut = 0,
                          std::string onlineTime = "00:01:00");

/// UTF-8 lines as the CP866 text of a report file, every line ended by CR LF.
std::string Cp866Lines(const std::vector<std::string>& lines);

}  // namespace quilo

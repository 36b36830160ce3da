#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/session_record.hpp"
#include "driver/run_state.hpp"
#include "support/scratch.hpp"

/// The banner line that closes every report.
inline constexpr const char* kBannerLine = "> Quilo 1.403 - mailer log statistics";

/// A run state whose TEMP directory and report files lie in a fresh temporary
/// directory, with the English vocabulary and the report day 02 Mar.
struct ReportStage {
  ReportStage();

  /// Sets LinkList and LinkCount.
  void Links(const std::vector<std::string>& addresses);
  /// Writes quilo.ses and sets CallCount.
  void Sessions(const std::vector<SessionRecord>& records);
  /// Writes quilo.cal.
  void Dialled(const std::vector<std::string>& addresses);
  /// Writes link k's transfer log from UTF-8 lines.
  void TransferLog(int link, const std::vector<std::string>& lines);
  /// The bytes of report N.
  std::string Report(int report) const;

  ScratchDir dir;
  RunState run;
};

/// A call with the given figures: ZedZap, unprotected, not aborted, 10:00-10:01.
SessionRecord Call(std::string address, int direction = 1, long long bytesIn = 0, long long bytesOut = 0,
                   std::string onlineTime = "00:01:00");

/// UTF-8 lines as the CP866 text of a report file, every line ended by CR LF.
std::string Cp866Lines(const std::vector<std::string>& lines);

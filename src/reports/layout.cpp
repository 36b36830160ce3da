#include "reports/layout.hpp"

#include <algorithm>
#include <unordered_map>

#include "text/numbers.hpp"
#include "text/strings.hpp"

void WriteReportTitle(TextWriter& report, std::string_view caption, const RunState& run) {
  report.WriteLine(std::string(caption) + run.reportDay + ")");
  report.WriteLine("");
}

void CloseReport(TextWriter& report, const RunState& run) {
  report.WriteLine("");
  report.WriteLine(run.banner);
  report.Close();
}

const std::string& ReportName(const RunState& run, int report) { return run.settings.slot[ReportSlot(report)]; }

std::string CountCell(long long count) { return FormatPicture(count, "####"); }

std::string BytesCell(long long bytes) { return FormatPicture(bytes, "###,###,###"); }

std::string RateCell(long long cps) { return PadRight(std::to_string(std::min(cps, 9999LL)).substr(0, 4), 4); }

std::string RateText(std::string_view text) { return PadRight(text.size() > 4 ? "9999" : text, 4); }

SessionReader::SessionReader(const RunState& run) : file(ScratchName(run, "quilo.ses")), left(run.callCount) {}

bool NextSessionRecord(SessionReader& reader, SessionRecord& record) {
  if (reader.left <= 0 || !reader.file.ReadLine(reader.line)) return false;
  --reader.left;
  ParseSessionRecord(reader.line, record);
  return true;
}

std::vector<SessionRecord> FirstSessionOfEachLink(const RunState& run) {
  std::unordered_map<std::string, SessionRecord> first;
  SessionReader reader(run);
  SessionRecord record;
  while (NextSessionRecord(reader, record)) first.try_emplace(record.address, record);
  std::vector<SessionRecord> chosen(static_cast<std::size_t>(run.linkCount) + 1);
  for (std::int32_t k = 1; k <= run.linkCount; ++k) {
    auto found = first.find(run.linkList[k]);
    chosen[k] = found != first.end() ? found->second : record;
  }
  return chosen;
}

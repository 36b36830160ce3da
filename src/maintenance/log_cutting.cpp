#include "maintenance/log_cutting.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "host/console.hpp"
#include "host/host_error.hpp"
#include "host/replace.hpp"
#include "text/dates.hpp"

namespace {

// Far more days than a log can span: a cutoff this far back keeps every line.
constexpr long long kLongestReach = 1000000;

// Gives the offset in the log up to which its lines were taken.
std::uint64_t WriteByDate(const CivilDate& today, long long days, TextWriter* oldLines, TextWriter& kept,
                          TextReader& log) {
  long long cutoff = DaysFromCivil(today) - std::min(days, kLongestReach);
  // Lines before the first day stamp belong to no day that is kept.
  std::optional<long long> lineDay;
  std::uint64_t taken = 0;
  std::string line;
  while (log.ReadLine(line)) {
    // A last line without its line end while the log grows is one the mailer is
    // still writing: it is carried over whole with the rest of the growth.
    bool unended = log.Offset() - taken == line.size();
    if (unended && FileSize(log.Name()) > log.Offset()) break;
    // An undated line (an empty one between calls, say) goes with the line before it.
    if (auto stamp = ParseDayStamp(line, today.year)) lineDay = DaysFromCivil(*stamp);
    if (lineDay && *lineDay >= cutoff) {
      kept.WriteLine(line);
    } else if (oldLines != nullptr) {
      oldLines->WriteLine(line);
    }
    taken = log.Offset();
  }
  return taken;
}

}  // namespace

void RewriteLog(const MaintenanceSettings& settings, const CivilDate& today, long long days, TextWriter* oldLines,
                bool& replaced) {
  const std::string& logName = settings.log;
  const std::string fresh = settings.temp + "quilo.tmp";
  try {
    TextReader log(logName);
    TextWriter kept(fresh);
    std::uint64_t taken = WriteByDate(today, days, oldLines, kept, log);
    // The old lines are safe on the disk before the log lets go of them.
    if (oldLines != nullptr) oldLines->Sync();
    kept.Sync();
    kept.Close();
    ReplaceLog(logName, taken, fresh, replaced);
  } catch (const HostError&) {
    try {
      if (!replaced) RemoveFileIfPresent(fresh);
    } catch (const HostError&) {
      // the first failure is the one the run reports
    }
    throw;
  }
}

void CutLog(const MaintenanceSettings& settings, const CivilDate& today) {
  ConsoleLine("Cutting logfile...");
  bool replaced = false;
  RewriteLog(settings, today, MaintenanceDays(settings.cutLog), nullptr, replaced);
}

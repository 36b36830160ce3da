#include "maintenance/log_cutting.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "host/clock.hpp"
#include "host/console.hpp"
#include "host/host_error.hpp"
#include "host/replace.hpp"
#include "text/dates.hpp"
#include "text/numbers.hpp"

namespace {

// Far more days than a log can span: a cutoff this far back keeps every line.
constexpr long long kLongestReach = 1000000;

// Gives the offset in the log up to which its lines were taken.
std::uint64_t WriteByDate(long long days, TextWriter* oldLines, TextWriter& kept, TextReader& log) {
  CivilDate today = LocalToday();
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

long long MaintenanceDays(std::string_view setting) {
  if (!StartsWithNumber(setting)) return 0;
  long long days = ReadInteger(setting);
  return days > 0 ? days : 0;
}

void RewriteLog(const RunState& run, long long days, TextWriter* oldLines, bool& replaced) {
  const std::string& logName = run.settings.slot[kLog];
  const std::string fresh = ScratchName(run, "quilo.tmp");
  try {
    TextReader log(logName);
    TextWriter kept(fresh);
    std::uint64_t taken = WriteByDate(days, oldLines, kept, log);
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

void CutLog(RunState& run) {
  ConsoleLine("Cutting logfile...");
  bool replaced = false;
  RewriteLog(run, MaintenanceDays(run.settings.slot[kCutLog]), nullptr, replaced);
}

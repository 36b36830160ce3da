#include "maintenance/log_cutting.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "host/console.hpp"
#include "host/host_error.hpp"
#include "host/log_writers.hpp"
#include "host/replace.hpp"
#include "host/scratch_files.hpp"
#include "text/dates.hpp"

namespace {

// Far more days than a log can span: a cutoff this far back keeps every line.
constexpr long long kLongestReach = 1000000;

}  // namespace

SortedLog SortLogLines(const std::string& logName, const CivilDate& today, long long days, const std::string& fresh,
                       TextWriter* oldLines) {
  SortedLog sorted;
  sorted.log = std::make_unique<LogReader>(logName);
  sorted.fresh = fresh;
  TextWriter kept(fresh, TextWriter::Mode::kAppend);
  const long long cutoff = DaysFromCivil(today) - std::min(days, kLongestReach);
  // A stamp has no year: it is the latest such day not after tomorrow, so that
  // December's lines are last year's in January and a mailer whose clock runs a
  // little ahead still writes today's or tomorrow's lines.
  const CivilDate tomorrow = AddDays(today, 1);
  // Lines before the first day stamp belong to no day that is kept.
  std::optional<long long> lineDay;
  std::string line;
  while (sorted.log->ReadLine(line)) {
    // An undated line (an empty one between calls, say) goes with the line before it.
    if (auto stamp = LatestDayStamp(line, tomorrow)) lineDay = DaysFromCivil(*stamp);
    if (lineDay && *lineDay >= cutoff) {
      kept.Write(line);
    } else if (oldLines != nullptr) {
      oldLines->Write(line);
    }
  }
  sorted.taken = sorted.log->Offset();
  // The old lines are safe on the disk before the log lets go of them.
  if (oldLines != nullptr) oldLines->Sync();
  kept.Sync();
  kept.Close();
  return sorted;
}

void PutNewLogInPlace(SortedLog& sorted, bool& replaced) {
  WriterSearch writers = FindKeepOpenWriters(sorted.log->Identity());
  if (writers.uninspectable > 0) {
    ConsoleLine("could not check " + std::to_string(writers.uninspectable) +
                " processes for writers; run as the mailer's user or root");
  }
  if (!writers.keepOpen.empty()) {
    const LogWriter& writer = writers.keepOpen.front();
    throw HostError("Process " + std::to_string(writer.pid) + " (" + writer.name + ") keeps " + sorted.log->Name() +
                    " open for writing; the log was not cut");
  }
  ReplaceLog(*sorted.log, sorted.taken, sorted.fresh, replaced);
}

void CutLog(const MaintenanceSettings& settings, const CivilDate& today) {
  ConsoleLine("Cutting logfile...");
  const std::string fresh = CreateUniqueFile(settings.temp, ".new");
  bool replaced = false;
  try {
    SortedLog sorted = SortLogLines(settings.log, today, settings.cutDays, fresh, nullptr);
    PutNewLogInPlace(sorted, replaced);
  } catch (const HostError&) {
    try {
      if (!replaced) RemoveFileIfPresent(fresh);
    } catch (const HostError&) {
      // the first failure is the one the run reports
    }
    throw;
  }
}

#include "maintenance/log_sorting.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "host/console.hpp"
#include "host/files.hpp"
#include "host/host_error.hpp"
#include "host/log_writers.hpp"
#include "host/replace.hpp"
#include "maintenance/maintenance_error.hpp"
#include "text/dates.hpp"

namespace quilo {

namespace {

// Far more days than a log can span: a cutoff this far back keeps every line.
constexpr long long kLongestReach = 1000000;

// The line's "dd mmm" stamp as it stands, or "" for a line without one.
std::string DayStampOf(std::string_view line) {
  // Any year in which every stamp names a day (29 Feb too) tells a stamp from other text.
  return LatestDayStamp(line, CivilDate{2000, 12, 31}) ? std::string(line.substr(0, 6)) : std::string();
}

}  // namespace

LeadingOldLines::LeadingOldLines(const CivilDate& today, long long days)
    : cutoff_(DaysFromCivil(today) - std::min(days, kLongestReach)),
      tomorrow_(DaysFromCivil(today) + 1),
      today_(today) {}

bool LeadingOldLines::Removes(std::string_view line) {
  std::optional<CivilDate> stamp = LogLineDate(line, today_);
  if (stamp) {
    dated_ = true;
    long long day = DaysFromCivil(*stamp);
    old_ = day < cutoff_;
    // Kept after a newer line although its stamp reads old: the clock was set back
    // by more than a week, or the line is out of order.
    if (day > tomorrow_ || (keeping_ && old_)) ++afterTomorrow_;
  }
  if (keeping_ || !dated_) return false;
  if (old_) return true;
  keeping_ = true;
  return false;
}

std::string NoDatedLine(std::string_view log) { return std::string(log) + ": no dated line: is LOG the mailer's log?"; }

std::string LinesAfterTomorrow(std::string_view log, long long count) {
  return std::string(log) + ": kept " + std::to_string(count) + (count == 1 ? " line" : " lines") +
         " dated after tomorrow or out of order: is the clock set back?";
}

SortedLog SortLogLines(const std::string& logName, const CivilDate& today, long long days, const std::string& fresh,
                       TextWriter* oldLines) {
  SortedLog sorted;
  sorted.log = std::make_unique<LogReader>(logName);
  sorted.fresh = fresh;
  TextWriter kept(fresh, TextWriter::Mode::kAppend);
  LeadingOldLines rule(today, days);
  bool anyLine = false;
  std::string line;
  while (sorted.log->ReadLine(line)) {
    anyLine = true;
    if (!rule.Removes(line)) {
      kept.Write(line);
      continue;
    }
    ++sorted.removed;
    if (std::string stamp = DayStampOf(line); !stamp.empty()) {
      if (sorted.firstRemoved.empty()) sorted.firstRemoved = stamp;
      sorted.lastRemoved = std::move(stamp);
    }
    if (oldLines != nullptr) oldLines->Write(line);
  }
  // Without one day stamp there is no telling old lines from new: nothing goes.
  if (anyLine && !rule.SawDatedLine()) throw MaintenanceError(NoDatedLine(logName));
  sorted.taken = sorted.log->Offset();
  sorted.afterTomorrow = rule.AfterTomorrow();
  // The old lines are safe on the disk before the log lets go of them.
  if (oldLines != nullptr) oldLines->Sync();
  kept.Sync();
  kept.Close();
  return sorted;
}

void PutNewLogInPlace(SortedLog& sorted, bool& replaced) {
  if (sorted.removed == 0) {
    // A new log of the same lines would only cost the mailer's log its file.
    RemoveFile(sorted.fresh);
    return;
  }
  WriterSearch writers = FindKeepOpenWriters(sorted.log->Identity());
  if (writers.uninspectable > 0) {
    ConsoleLine("could not check " + std::to_string(writers.uninspectable) +
                " processes for writers; run as the mailer's user or root");
  }
  if (!writers.keepOpen.empty()) {
    const LogWriter& writer = writers.keepOpen.front();
    throw BusyError("Process " + std::to_string(writer.pid) + " (" + writer.name + ") keeps " + sorted.log->Name() +
                    " open for writing; the log was not cut");
  }
  ReplaceLog(*sorted.log, sorted.taken, sorted.fresh, replaced);
}

}  // namespace quilo

#include "maintenance/log_cutting.hpp"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "host/console.hpp"
#include "host/host_error.hpp"
#include "host/log_writers.hpp"
#include "host/replace.hpp"
#include "host/scratch_files.hpp"
#include "maintenance/handover_record.hpp"
#include "text/dates.hpp"

namespace {

// Far more days than a log can span: a cutoff this far back keeps every line.
constexpr long long kLongestReach = 1000000;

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

std::string NoDatedLine(std::string_view log) {
  return std::string(log) + ": no dated line: is LOG the mailer's log?";
}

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
    } else if (oldLines != nullptr) {
      oldLines->Write(line);
    }
  }
  // Without one day stamp there is no telling old lines from new: nothing goes.
  if (anyLine && !rule.SawDatedLine()) throw HostError(NoDatedLine(logName));
  sorted.taken = sorted.log->Offset();
  sorted.afterTomorrow = rule.AfterTomorrow();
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
  // A record names the new log until it is in the log's place, so that the next
  // run clears away what a kill in between left in TEMP, and nothing else.
  const std::string record = CreateUniqueFile(settings.temp, ".rec");
  HandOverRecord cut;
  cut.created = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  cut.log = AbsolutePathOf(settings.log);
  cut.fresh = record.substr(0, record.size() - 4) + ".new";
  bool replaced = false;
  try {
    WriteFileDurably(record, FormatHandOverRecord(cut));
    CreateNewFile(cut.fresh);
    SortedLog sorted = SortLogLines(settings.log, today, settings.cutDays, cut.fresh, nullptr);
    PutNewLogInPlace(sorted, replaced);
    if (sorted.afterTomorrow > 0) ConsoleError(LinesAfterTomorrow(settings.log, sorted.afterTomorrow));
  } catch (const HostError&) {
    try {
      if (!replaced) RemoveFileIfPresent(cut.fresh);
      RemoveFileIfPresent(record + ".new");
      RemoveFileIfPresent(record);
    } catch (const HostError&) {
      // the first failure is the one the run reports
    }
    throw;
  }
  RemoveFile(record);
}

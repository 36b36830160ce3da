#include "maintenance/log_sorting.hpp"

#include <algorithm>
#include <cstring>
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

}  // namespace

DatedLog DateLog(LogReader& log, long long tomorrow) {
  DatedLog dated;
  std::string_view line;
  std::uint64_t lastKey = ~std::uint64_t{0};
  while (log.NextLine(line)) {
    ++dated.lines;
    // Lines of a day stand in runs: a stamp is read when the first six bytes change.
    std::uint64_t key = 0;
    if (line.size() >= kStampLength) std::memcpy(&key, line.data(), kStampLength);
    if (line.size() >= kStampLength && key != lastKey) {
      if (std::optional<DayStamp> stamp = StampOf(line)) {
        dated.dating.Take(*stamp, dated.lines, log.Offset() - line.size());
        lastKey = key;
      }
    }
  }
  dated.taken = log.Offset();
  dated.dating.Date(tomorrow);
  return dated;
}

namespace {

// The lines of run i: up to the next run's first line, or to the end of the log.
long long LinesOfRun(const DatedLog& log, std::size_t i) {
  const std::vector<StampRun>& runs = log.dating.Runs();
  return (i + 1 < runs.size() ? runs[i + 1].firstLine : log.lines + 1) - runs[i].firstLine;
}

}  // namespace

OldLines FindOldLines(const DatedLog& log, long long today, long long days) {
  OldLines old;
  const std::vector<StampRun>& runs = log.dating.Runs();
  if (runs.empty()) return old;
  const long long newest = runs[log.dating.NewestRun()].day;
  const long long cutoff = std::min(today, newest) - std::min(days, kLongestReach);
  old.from = old.to = runs.front().offset;
  std::size_t i = 0;
  for (; i < runs.size() && runs[i].day < cutoff; ++i) old.lines += LinesOfRun(log, i);
  old.runs = i;
  old.to = i < runs.size() ? runs[i].offset : log.taken;
  for (; i < runs.size(); ++i) {
    if (runs[i].day >= cutoff) continue;
    if (old.keptOld == 0) old.keptOldLine = runs[i].firstLine;
    old.keptOld += LinesOfRun(log, i);
  }
  return old;
}

std::string NoDatedLine(std::string_view log) { return std::string(log) + ": no dated line: is LOG the mailer's log?"; }

std::vector<std::string> DatingWarnings(std::string_view logName, const DatedLog& log, const OldLines& old,
                                        long long tomorrow, bool warnLateNewest, long long mattersBefore) {
  std::vector<std::string> warnings;
  const std::vector<StampRun>& runs = log.dating.Runs();
  if (runs.empty()) return warnings;
  const std::string name(logName);
  if (std::optional<LateNewestLine> late = NewestAfterTomorrow(log.dating, tomorrow, mattersBefore);
      late && warnLateNewest) {
    warnings.push_back(name + ":" + std::to_string(runs[late->run].firstLine) + ": " + late->text);
  }
  if (old.keptOld > 0) {
    warnings.push_back(name + ":" + std::to_string(old.keptOldLine) + ": kept " + std::to_string(old.keptOld) +
                       (old.keptOld == 1 ? " old line" : " old lines") +
                       " that follow newer ones: the stamps go back here");
  }
  return warnings;
}

namespace {

// Copies the bytes from `from` to `to` of the log into the file.
void CopyBytes(LogReader& log, std::uint64_t from, std::uint64_t to, TextWriter& file) {
  constexpr std::uint64_t kChunk = std::uint64_t{1} << 20;
  for (std::uint64_t at = from; at < to;) {
    std::string bytes = log.ReadAt(at, static_cast<std::size_t>(std::min(kChunk, to - at)));
    if (bytes.empty()) throw HostError("Cannot read", log.Name(), "the log became shorter while it was read");
    file.Write(bytes);
    at += bytes.size();
  }
}

}  // namespace

SortedLog SortLogLines(const std::string& logName, const CivilDate& today, long long days, const std::string& fresh,
                       TextWriter* oldLines, bool warnLateNewest) {
  SortedLog sorted;
  sorted.log = std::make_unique<LogReader>(logName);
  sorted.fresh = fresh;
  TextWriter kept(fresh, TextWriter::Mode::kAppend);
  const long long todayNumber = DaysFromCivil(today);
  const DatedLog dated = DateLog(*sorted.log, todayNumber + 1);
  // Without one day stamp there is no telling old lines from new: nothing goes.
  if (dated.lines > 0 && dated.dating.Empty()) throw MaintenanceError(NoDatedLine(logName));
  const OldLines old = FindOldLines(dated, todayNumber, days);
  sorted.taken = dated.taken;
  sorted.warnings = DatingWarnings(logName, dated, old, todayNumber + 1, warnLateNewest);
  sorted.removed = old.lines;
  if (old.runs > 0) {
    // A stamp's text is the one its date gives.
    sorted.firstRemoved = FormatDayStamp(CivilFromDays(dated.dating.Runs().front().day));
    sorted.lastRemoved = FormatDayStamp(CivilFromDays(dated.dating.Runs()[old.runs - 1].day));
  }
  // The head before the first dated line, the old lines, and the rest.
  CopyBytes(*sorted.log, 0, old.from, kept);
  if (oldLines != nullptr) CopyBytes(*sorted.log, old.from, old.to, *oldLines);
  CopyBytes(*sorted.log, old.to, dated.taken, kept);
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

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/files.hpp"
#include "host/log_file.hpp"
#include "text/dates.hpp"

namespace quilo {

// How cutting and archiving sort the log's lines into those kept and those
// taken away, and put the new log in the log's place.

/// The rule by which maintenance removes lines from the log: only a leading run
/// of them, from the first dated line on, whose day is before the cutoff. An
/// undated line goes with the dated line before it; the lines before the first
/// dated line stay, and so does every line after the first one kept, whatever
/// its stamp says. A stamp has no year: it is read as the latest such day not
/// more than a week after today, so that December's lines are last year's in
/// January and lines of a clock set back by days are recent, not a year old.
class LeadingOldLines {
 public:
  /// The rule for keeping `today` and the `days` days before it.
  LeadingOldLines(const CivilDate& today, long long days);
  /// True when the line, the next one of the log in its order, is removed.
  bool Removes(std::string_view line);
  /// True once a line with a day stamp has been seen.
  bool SawDatedLine() const { return dated_; }
  /// The lines seen so far that are dated after tomorrow, or kept after a newer
  /// line although their stamp reads old: all of them kept.
  long long AfterTomorrow() const { return afterTomorrow_; }

 private:
  long long cutoff_;
  long long tomorrow_;
  CivilDate today_;
  bool dated_ = false;
  bool old_ = false;
  bool keeping_ = false;
  long long afterTomorrow_ = 0;
};

/// The message of a log with lines but not one day stamp, which maintenance leaves alone.
std::string NoDatedLine(std::string_view log);

/// The warning about the lines dated after tomorrow or out of order, which maintenance keeps.
std::string LinesAfterTomorrow(std::string_view log, long long count);

/// The log read through and its lines sorted by date: the new log waits in
/// `fresh`, and the lines older than the cutoff went to the old lines' file.
struct SortedLog {
  std::unique_ptr<LogReader> log;  ///< the log as it was read, still open
  std::string fresh;               ///< the new log in TEMP
  std::uint64_t taken = 0;         ///< bytes of the log read as complete lines
  long long afterTomorrow = 0;     ///< kept lines dated after tomorrow
  long long removed = 0;           ///< lines that did not go to the new log
  std::string firstRemoved;        ///< the day stamp of the first dated line removed, as the log has it
  std::string lastRemoved;         ///< the day stamp of the last dated line removed
};

/// Reads the log and writes the lines that LeadingOldLines keeps for `today` and
/// `days` to `fresh`, the others to `oldLines` (dropped when it is null), every
/// line byte for byte with its own line end; bytes after the last line end are
/// left for the replacement to carry over. Both files are on the disk at return.
/// A log with lines but no dated one throws MaintenanceError (NoDatedLine).
SortedLog SortLogLines(const std::string& logName, const CivilDate& today, long long days, const std::string& fresh,
                       TextWriter* oldLines);

/// Puts the new log in the log's place, unless another process keeps the log
/// open for writing (then HostError). A log that loses no line stays as it is,
/// the same file with the same bytes, and the new log goes. Until `replaced` is
/// set the log is as it was.
void PutNewLogInPlace(SortedLog& sorted, bool& replaced);

}  // namespace quilo

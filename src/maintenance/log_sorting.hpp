#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/files.hpp"
#include "host/log_file.hpp"
#include "text/dates.hpp"

namespace quilo {

// How cutting and archiving date the log's lines, sort them into those kept and
// those taken away, and put the new log in the log's place.

/// The log's complete lines read once and dated by LogDating, the runs with their
/// line numbers and byte offsets.
struct DatedLog {
  LogDating dating;
  long long lines = 0;      ///< the complete lines
  std::uint64_t taken = 0;  ///< bytes of the log read as complete lines
};

/// Reads the log's complete lines from where the reader stands and dates them,
/// the newest not after `tomorrow`.
DatedLog DateLog(LogReader& log, long long tomorrow);

/// What maintenance takes from a dated log: only a leading run of lines, from the
/// first dated line on, whose date is before the cutoff. An undated line goes with
/// the dated line before it; the lines before the first dated line stay, and so
/// does every line after the first one kept, whatever its date. The cutoff is
/// `days` days before today or before the log's newest date, whichever is earlier,
/// so that no clock, set back or forward, and no pause of the mailer empties the log.
struct OldLines {
  std::uint64_t from = 0;     ///< the first byte that goes
  std::uint64_t to = 0;       ///< the first byte after them that stays
  long long lines = 0;        ///< the lines that go
  std::size_t runs = 0;       ///< the runs of the log's dating that go
  long long keptOld = 0;      ///< lines dated before the cutoff that stay, after newer ones
  long long keptOldLine = 0;  ///< the first of them
};

/// The lines that keeping `today` and the `days` days before it takes from the log.
OldLines FindOldLines(const DatedLog& log, long long today, long long days);

/// The message of a log with lines but not one day stamp, which maintenance leaves alone.
std::string NoDatedLine(std::string_view log);

/// The warnings about the log's dates, each naming its line: a newest line whose
/// stamp lies after tomorrow (read as last year's) or that is dated after
/// tomorrow (NewestAfterTomorrow with `mattersBefore`; left out when
/// `warnLateNewest` is false: the run said so already), and old lines kept after
/// newer ones. At most one of each.
std::vector<std::string> DatingWarnings(std::string_view logName, const DatedLog& log, const OldLines& old,
                                        long long tomorrow, bool warnLateNewest = true,
                                        long long mattersBefore = LLONG_MAX);

/// The log read through and its lines sorted by date: the new log waits in
/// `fresh`, and the lines older than the cutoff went to the old lines' file.
struct SortedLog {
  std::unique_ptr<LogReader> log;     ///< the log as it was read, still open
  std::string fresh;                  ///< the new log in TEMP
  std::uint64_t taken = 0;            ///< bytes of the log read as complete lines
  std::vector<std::string> warnings;  ///< DatingWarnings
  long long removed = 0;              ///< lines that did not go to the new log
  std::string firstRemoved;           ///< the "dd mmm" stamp of the first dated line removed
  std::string lastRemoved;            ///< the day stamp of the last dated line removed
};

/// Reads the log and writes the lines that FindOldLines keeps for `today` and
/// `days` to `fresh`, the others to `oldLines` (dropped when it is null), every
/// line byte for byte with its own line end; bytes after the last line end are
/// left for the replacement to carry over. Both files are on the disk at return.
/// A log with lines but no dated one throws MaintenanceError (NoDatedLine).
SortedLog SortLogLines(const std::string& logName, const CivilDate& today, long long days, const std::string& fresh,
                       TextWriter* oldLines, bool warnLateNewest = true);

/// Puts the new log in the log's place, unless another process keeps the log
/// open for writing (then HostError). A log that loses no line stays as it is,
/// the same file with the same bytes, and the new log goes. Until `replaced` is
/// set the log is as it was.
void PutNewLogInPlace(SortedLog& sorted, bool& replaced);

}  // namespace quilo

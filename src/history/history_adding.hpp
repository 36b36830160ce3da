#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "history/history_store.hpp"
#include "host/ordered_work.hpp"
#include "text/dates.hpp"

namespace quilo {

/// What adding the log to the store did.
struct HistoryAddition {
  std::vector<long long> changedDays;  ///< the days whose lines changed, ascending
  std::vector<long long> countedDays;  ///< those of them counted on the way (DayCounter), ascending
  std::uint64_t storedTo = 0;  ///< the log's bytes up to here are in the store; after them only an unfinished line
  bool wholeLog = false;       ///< the log was read from its start (new, replaced or shortened)
  LogDating dating;            ///< the dates of the log's lines that were read, at their offsets in the log
  std::vector<std::string> warnings;  ///< one line each, for the console: lines that could not be stored
};

/// What the run knows of a change of the log since the store last read it.
enum class LogChange {
  kAsFound,            ///< nothing: a new file was rotated, copied, cut or restored by someone else
  kRewrittenByThisRun  ///< this run cut or archived it, after storing all of its lines
};

/// The lines of the day after a counted day as they are stored, read only when
/// the count needs them (a call of the day may end after midnight); none when
/// that day is not stored. What it gives lasts as long as the count.
using DayAfter = std::function<const std::string*()>;

/// The totals and the calls of `day` from its lines as they are stored (empty:
/// not stored) and the next day's (`after`), as IndexStoredDays counts them;
/// called on any thread.
using DayCounter = std::function<DayIndex(long long day, const std::string& lines, const DayAfter& after)>;

/// Merges lines of one day into the lines the store holds for it, by count: a
/// line that the incoming lines hold k times and the held ones j times goes in
/// k - j times (an undated line counts as the same when it follows the same dated
/// line), in the incoming order, by their time of day after the held lines of the
/// same time. Every line ends with LF.
std::string MergeDayLines(std::string_view held, std::string_view incoming);

/// Adds to the store, within its open transaction, the complete lines of the log
/// that it does not hold. When the log is the file read last time with the same
/// bytes before the place where that reading stopped, every line after it is new,
/// the same text again included. Otherwise the file that held that place is
/// looked for beside the log (rotated: the same file under a name such as
/// fido.log.1; copied before the log was truncated: the same bytes there), its
/// lines after the place are stored as new, and then the log: as new when it
/// began afresh (its first bytes are not in the old file), else each day merged
/// by count (MergeDayLines). When the old file is not found, a warning says so
/// (not for a log that this run rewrote itself). Each line goes to the day that
/// its place in the log gives it (LogDating, the rule of the window and of log
/// cutting; the newest not after the day after `today`, nor a clock set back
/// since the store's last night's lines a year before them), an undated line to
/// the day of the line before it. Each day is written once, gathered and packed
/// on `workers` threads (none: on this one); with `count`, the days that the
/// last file read changed are counted there too, from their lines and the next
/// day's as they are stored, and their index written (countedDays). Throws
/// HostError when the store keeps another log's lines.
HistoryAddition AddNewLogLines(HistoryStore& store, std::string_view logName, const CivilDate& today,
                               LogChange change = LogChange::kAsFound, unsigned workers = WorkerThreads(),
                               const DayCounter* count = nullptr);

}  // namespace quilo

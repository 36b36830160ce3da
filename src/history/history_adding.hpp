#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_store.hpp"
#include "text/dates.hpp"

namespace quilo {

/// What adding the log to the store did.
struct HistoryAddition {
  std::vector<long long> changedDays;  ///< the days whose lines changed, ascending
  std::uint64_t storedTo = 0;  ///< the log's bytes up to here are in the store; after them only an unfinished line
  bool wholeLog = false;       ///< the log was read from its start (new, replaced or shortened)
};

/// Merges lines of one day into the lines the store holds for it: a line already
/// held is left out (an undated line counts as held when it follows the same
/// dated line), the others go in by their time of day, after the held lines of
/// the same time. Every line ends with LF.
std::string MergeDayLines(std::string_view held, std::string_view incoming);

/// Adds to the store, within its open transaction, the complete lines of the log
/// that it does not hold: from where the last run stopped when the log is the
/// same file with the same bytes before that place, else the whole log. Each line
/// goes to the day that its place in the log gives it (LogDating, the rule of the
/// window and of log cutting; the newest not after the day after `today`, nor a
/// clock set back since the store's last night's lines a year before them), an
/// undated line to the day of the line before it.
HistoryAddition AddNewLogLines(HistoryStore& store, std::string_view logName, const CivilDate& today);

}  // namespace quilo

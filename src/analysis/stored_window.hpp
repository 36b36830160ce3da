#pragma once

// The report window read from the history store: the stored lines of its days
// are what the log would hold of them had it never been cut, and they go
// through the same extraction and summaries as the log's own lines.

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/window_extraction.hpp"
#include "history/history_adding.hpp"
#include "history/history_store.hpp"
#include "host/files.hpp"
#include "host/ordered_work.hpp"
#include "settings/vocabulary.hpp"

namespace quilo {

/// The stored lines of the days from `first` to `last`, a day at a time, then
/// the log's bytes from `storedTo` on (the lines not stored yet). While a day
/// is read, the next one is unpacked on a second thread.
struct StoredLines {
  HistoryStore& store;
  std::vector<long long> days;
  std::size_t next = 0;
  std::string day;                   ///< the text of the day handed over last
  std::unique_ptr<TextReader> tail;  ///< the log, from where the store ends; none when not wanted
  std::future<std::string> coming;   ///< the next stored day with lines, unpacking; none after the last
  long long comingDay = 0;           ///< the day that `coming` unpacks
  std::optional<long long> handed;   ///< the day of the block handed over last; nothing for the log's
  std::uint64_t storedTo = 0;        ///< where the log's lines begin that the store does not hold

  /// The next block of lines; false after the last.
  bool Next(std::string_view& block);
  /// Hands the lines over again from the first day on.
  void Rewind();
  /// Starts unpacking the next stored day with lines into the memory of `spare`.
  void Unpack(std::string spare);
};

/// The lines of the days from `first` to `last`, and after them the log's from `storedTo` on (no log: none).
StoredLines ReadStoredLines(HistoryStore& store, long long first, long long last, std::string_view logName,
                            std::uint64_t storedTo);

/// Writes the totals and the calls of each day whose lines changed, and of the
/// day before it when one of its calls was still open (it may end on the changed
/// day), and of each day whose calls are not counted yet (UncountedDays). A call
/// belongs to the day it began; the lines of the day after are read with it, so
/// that a call over midnight is closed, and the two days go through the one
/// analysis entry (AnalyseWindow, its calls alone), on `workers` threads (none:
/// on this one), but for the `countedDays` that AddNewLogLines counted on its
/// way (StoredDayCounter). The analysis's scratch files are made with the TEMP
/// prefix `scratchDir`, without names there.
void IndexStoredDays(HistoryStore& store, const std::vector<long long>& changedDays, const LogLanguage& language,
                     const std::string& scratchDir, unsigned workers = WorkerThreads(),
                     const std::vector<long long>& countedDays = {});

/// The counting of IndexStoredDays for AddNewLogLines, which counts the days
/// that it stores on the way; `language` must outlive it.
DayCounter StoredDayCounter(const LogLanguage& language, const std::string& scratchDir);

}  // namespace quilo

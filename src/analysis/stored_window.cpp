#include "analysis/stored_window.hpp"

#include <algorithm>
#include <utility>

#include "analysis/window_analysis.hpp"
#include "text/numbers.hpp"

namespace quilo {

StoredLines ReadStoredLines(HistoryStore& store, long long first, long long last, std::string_view logName,
                            std::uint64_t storedTo) {
  StoredLines lines{store, store.DaysBetween(first, last), 0, {}, nullptr, {}, 0, {}};
  if (!logName.empty()) {
    lines.tail = std::make_unique<TextReader>(logName);
    lines.tail->Seek(storedTo);
  }
  return lines;
}

void StoredLines::Unpack(std::string spare) {
  while (next < days.size()) {
    std::optional<PackedDay> packed = store.PackedDayLines(days[next++]);
    if (!packed || packed->size == 0) continue;
    comingDay = days[next - 1];
    // Only the unpacking runs on the other thread: the store is read on this one.
    coming = std::async(std::launch::async, [packed = std::move(*packed), spare = std::move(spare)]() mutable {
      return UnpackDay(packed, std::move(spare));
    });
    return;
  }
}

bool StoredLines::Next(std::string_view& block) {
  if (next == 0 && !coming.valid()) Unpack({});
  if (coming.valid()) {
    // The day handed over before is done with: its memory takes the day after this one.
    std::string done = std::exchange(day, coming.get());
    handed = comingDay;
    Unpack(std::move(done));
    block = day;
    return true;
  }
  handed.reset();
  return tail != nullptr && tail->NextBlock(block);
}

void IndexStoredDays(HistoryStore& store, const std::vector<long long>& changedDays, const LogLanguage& language,
                     const std::string& scratchDir) {
  // A store converted from an older schema has every day to count again.
  std::vector<long long> days = store.UncountedDays();
  for (long long day : changedDays) {
    // The day before changes only when one of its calls was still open.
    if (store.DayHasOpenCall(day - 1)) days.push_back(day - 1);
    days.push_back(day);
  }
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  for (long long day : days) {
    StoredLines lines = ReadStoredLines(store, day, day + 1, "", 0);
    if (lines.days.empty() || lines.days.front() != day) continue;  // the day before is not stored
    // The store's days date its lines: each lies on the day it is filed under.
    const WindowModel model = AnalyseWindow([&lines](std::string_view& block) { return lines.Next(block); },
                                            WindowDays{day, day + 1, day + 2, [&lines] { return lines.handed; }},
                                            language, scratchDir, AnalysisDepth::kCalls);
    DayTotals totals{day, 0, 0, 0, 0};
    for (const auto& [dialDay, count] : model.dialsByDay) {
      if (dialDay == day) totals.calls = HeldSum(totals.calls, count);
    }
    std::vector<StoredCall> calls;
    bool openCall = false;
    for (const Call& call : model.calls) {
      if (model.DayOf(call) != day) continue;
      openCall = openCall || !call.closed;
      if (!call.closed) continue;
      calls.push_back({day, std::string(model.Text(call.startClock)), std::string(model.Text(call.address)),
                       call.direction, call.bytesIn, call.bytesOut});
      ++totals.sessions;
      // Two calls that each claim the most bytes a count holds make a day that holds as much, no less.
      totals.bytesIn = HeldSum(totals.bytesIn, call.bytesIn);
      totals.bytesOut = HeldSum(totals.bytesOut, call.bytesOut);
    }
    store.PutDayIndex(totals, calls, openCall);
  }
}

}  // namespace quilo

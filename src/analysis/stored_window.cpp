#include "analysis/stored_window.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "analysis/window_analysis.hpp"
#include "host/ordered_work.hpp"
#include "text/numbers.hpp"

namespace quilo {

StoredLines ReadStoredLines(HistoryStore& store, long long first, long long last, std::string_view logName,
                            std::uint64_t storedTo) {
  StoredLines lines{store, store.DaysBetween(first, last), 0, {}, nullptr, {}, 0, {}, storedTo};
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

void StoredLines::Rewind() {
  // A day that is being unpacked is waited for, and dropped.
  if (coming.valid()) coming.get();
  next = 0;
  handed.reset();
  if (tail != nullptr) tail->Seek(storedTo);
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

namespace {

// Days to count, one after another, with the lines of each and of the day after
// the last as the store packs them (a day not stored has none).
struct DaysToCount {
  std::vector<long long> days;
  std::vector<PackedDay> packed;  ///< ascending
};

// How many days a worker counts at a time: each day's lines are read with the
// day before's too, and unpacked once for both.
constexpr std::size_t kDaysAtATime = 4;

// Lines of the store's, by the day they are filed under.
using DayBlock = std::pair<long long, std::string_view>;

// The calls and dials of the lines of `blocks` (a day's, and the next day's), dated by their days.
WindowModel AnalyseDay(long long day, const std::vector<DayBlock>& blocks, const LogLanguage& language,
                       const std::string& scratchDir) {
  std::size_t next = 0;
  std::optional<long long> handed;
  auto lines = [&blocks, &next, &handed](std::string_view& block) {
    if (next == blocks.size()) {
      handed.reset();
      return false;
    }
    handed = blocks[next].first;
    block = blocks[next++].second;
    return true;
  };
  // The store's days date its lines: each lies on the day it is filed under. The
  // lines are at hand to be read again, so that no window file is written for them.
  auto rewind = [&next, &handed] {
    next = 0;
    handed.reset();
  };
  return AnalyseWindow(lines, WindowDays{day, day + 1, day + 2, [&handed] { return handed; }, rewind}, language,
                       scratchDir, AnalysisDepth::kCalls);
}

bool HasOpenCall(const WindowModel& model, long long day) {
  return std::any_of(model.calls.begin(), model.calls.end(),
                     [&model, day](const Call& call) { return model.DayOf(call) == day && !call.closed; });
}

// The totals and the calls of `day`, from its lines (empty: not stored) and, when they need them, the day after's.
DayIndex CountDay(long long day, std::string_view lines, const DayAfter& after, const LogLanguage& language,
                  const std::string& scratchDir) {
  // When every call of the day ends on it, the lines after it change none of its
  // calls and dials, unless a call read a word that no line before it gave (it
  // then takes the words of the window's last lines, and the analysis reads the
  // lines again): the day's lines alone give its count, in half the reading, and
  // the day after's are not even made.
  std::optional<WindowModel> model;
  if (!lines.empty()) {
    model = AnalyseDay(day, {{day, lines}}, language, scratchDir);
    if (model->windowCopied || HasOpenCall(*model, day)) {
      const std::string* next = after();
      if (next != nullptr && !next->empty()) {
        model = AnalyseDay(day, {{day, lines}, {day + 1, *next}}, language, scratchDir);
      }
    }
  } else {
    const std::string* next = after();
    std::vector<DayBlock> blocks;
    if (next != nullptr && !next->empty()) blocks.emplace_back(day + 1, *next);
    model = AnalyseDay(day, blocks, language, scratchDir);
  }
  DayTotals totals{day, 0, 0, 0, 0};
  for (const auto& [dialDay, count] : model->dialsByDay) {
    if (dialDay == day) totals.calls = HeldSum(totals.calls, count);
  }
  std::vector<StoredCall> calls;
  bool openCall = false;
  for (const Call& call : model->calls) {
    if (model->DayOf(call) != day) continue;
    openCall = openCall || !call.closed;
    if (!call.closed) continue;
    calls.push_back({day, std::string(model->Text(call.startClock)), std::string(model->Text(call.address)),
                     static_cast<int>(call.direction), call.bytesIn, call.bytesOut});
    ++totals.sessions;
    // Two calls that each claim the most bytes a count holds make a day that holds as much, no less.
    totals.bytesIn = HeldSum(totals.bytesIn, call.bytesIn);
    totals.bytesOut = HeldSum(totals.bytesOut, call.bytesOut);
  }
  return IndexDay(totals, calls, openCall);
}

std::vector<DayIndex> CountDays(const DaysToCount& job, const LogLanguage& language, const std::string& scratchDir) {
  // Only the lines of the day counted and of the day after it are unpacked at a time.
  std::vector<std::pair<long long, std::string>> texts;
  std::size_t unpacked = 0;
  std::vector<DayIndex> indexes;
  auto textOf = [&texts](long long day) -> const std::string* {
    for (const auto& [filed, text] : texts) {
      if (filed == day) return &text;
    }
    return nullptr;
  };
  for (long long day : job.days) {
    std::erase_if(texts, [day](const auto& text) { return text.first < day; });
    for (; unpacked < job.packed.size() && job.packed[unpacked].day <= day + 1; ++unpacked) {
      const PackedDay& packed = job.packed[unpacked];
      texts.emplace_back(packed.day, UnpackDay(packed));
    }
    const std::string* own = textOf(day);
    indexes.push_back(CountDay(
        day, own != nullptr ? std::string_view(*own) : std::string_view(), [&textOf, day] { return textOf(day + 1); },
        language, scratchDir));
  }
  return indexes;
}

}  // namespace

DayCounter StoredDayCounter(const LogLanguage& language, const std::string& scratchDir) {
  return [&language, scratchDir](long long day, const std::string& lines, const DayAfter& after) {
    return CountDay(day, lines, after, language, scratchDir);
  };
}

void IndexStoredDays(HistoryStore& store, const std::vector<long long>& changedDays, const LogLanguage& language,
                     const std::string& scratchDir, unsigned workers, const std::vector<long long>& countedDays) {
  // A store converted from an older schema has every day to count again.
  std::vector<long long> days = store.UncountedDays();
  for (long long day : changedDays) {
    // The day before changes only when one of its calls was still open.
    if (store.DayHasOpenCall(day - 1)) days.push_back(day - 1);
    days.push_back(day);
  }
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  std::vector<long long> left;
  std::set_difference(days.begin(), days.end(), countedDays.begin(), countedDays.end(), std::back_inserter(left));
  days = std::move(left);
  // The days are read from the store and written to it here, and counted on the workers.
  std::size_t at = 0;
  auto next = [&]() -> std::optional<DaysToCount> {
    DaysToCount job;
    while (at < days.size() && job.days.size() < kDaysAtATime) {
      const long long day = days[at];
      if (!job.days.empty() && day != job.days.back() + 1) break;
      ++at;
      // A day that follows the one before in the job is read with it, if it is stored.
      if (job.packed.empty() || job.packed.back().day != day) {
        if (!job.days.empty()) continue;
        std::optional<PackedDay> packed = store.PackedDayLines(day);
        if (!packed) continue;  // the day before a changed one is not stored
        job.packed.push_back(std::move(*packed));
      }
      job.days.push_back(day);
      if (std::optional<PackedDay> after = store.PackedDayLines(day + 1)) job.packed.push_back(std::move(*after));
    }
    if (job.days.empty()) return std::nullopt;
    return job;
  };
  auto count = [&language, &scratchDir](DaysToCount& job) { return CountDays(job, language, scratchDir); };
  auto take = [&store](std::vector<DayIndex>& indexes) {
    for (const DayIndex& index : indexes) store.PutDayIndex(index);
  };
  WorkInOrder(workers, std::size_t{workers} + 2, next, count, take);
}

}  // namespace quilo

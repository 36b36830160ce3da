#include "analysis/failed_calls.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>

#include "analysis/model.hpp"
#include "text/cp866.hpp"
#include "text/sorts.hpp"
#include "text/strings.hpp"

namespace quilo {

std::optional<DialEventKind> DialFailureOf(std::string_view eventText) {
  struct Failure {
    std::string text;
    DialEventKind kind;
  };
  // The mailer writes the line alone, in the log's wording; a log may change its wording midway.
  static const Failure kFailures[] = {
      {"Busy", DialEventKind::kBusy},
      {Cp866("Занято"), DialEventKind::kBusy},
      {"No answer", DialEventKind::kNoAnswer},
      {Cp866("Нет ответа"), DialEventKind::kNoAnswer},
      {"No carrier", DialEventKind::kNoCarrier},
      {Cp866("Нет несущей"), DialEventKind::kNoCarrier},
      {"No dial tone", DialEventKind::kNoDialTone},
      {Cp866("Нет гудка"), DialEventKind::kNoDialTone},
  };
  const std::string_view text = TrimBlanks(eventText);
  for (const Failure& failure : kFailures) {
    if (text == failure.text) return failure.kind;
  }
  return std::nullopt;
}

namespace {

// The days of the window in its order: the dated window's dates, or else each
// stamp's place among the stamps in the order the window file first holds them.
struct DayKeys {
  const WindowModel& model;
  std::unordered_map<std::string, long long> places;

  long long KeyOf(std::uint64_t offset, std::string_view stamp) {
    if (!model.dates.empty()) {
      if (std::optional<long long> day = model.DayAt(offset)) return *day;
    }
    auto [at, added] = places.try_emplace(std::string(stamp), static_cast<long long>(places.size()));
    return at->second;
  }
};

}  // namespace

FailedCalls FindFailedCalls(const std::vector<DialEvent>& events, const WindowModel& model) {
  // A key of the window's days for every event and call, given in the window file's order.
  std::vector<std::pair<std::uint64_t, std::string_view>> stamps;
  stamps.reserve(events.size() + model.calls.size());
  for (const DialEvent& event : events) stamps.emplace_back(event.offset, event.stamp);
  for (const Call& call : model.calls) stamps.emplace_back(call.lines.offset, model.Text(call.startDay));
  std::stable_sort(stamps.begin(), stamps.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  DayKeys keys{model, {}};
  std::map<std::uint64_t, long long> keyAt;
  for (const auto& [offset, stamp] : stamps) keyAt.emplace(offset, keys.KeyOf(offset, stamp));

  struct Day {
    std::string stamp;
    FailedCallCounts counts;
  };
  std::map<std::pair<std::string, long long>, Day> days;  // by address and day key
  auto dayOf = [&](const std::string& address, std::uint64_t offset, std::string_view stamp) -> FailedCallCounts& {
    Day& day = days[{address, keyAt[offset]}];
    if (day.stamp.empty()) day.stamp = std::string(stamp);
    return day.counts;
  };

  // The dial that waits for its result: the next failure line, call or dial.
  const DialEvent* open = nullptr;
  std::string lastDialled;
  auto closeOpen = [&] {
    if (open != nullptr) ++dayOf(open->address, open->offset, open->stamp).other;
    open = nullptr;
  };
  FailedCalls failed;
  for (const DialEvent& event : events) {
    if (event.kind != DialEventKind::kOutgoingCall && event.kind != DialEventKind::kIncomingCall)
      failed.dialLines.push_back(event.offset);
    switch (event.kind) {
      case DialEventKind::kDial:
        closeOpen();
        open = &event;
        lastDialled = event.address;
        ++dayOf(event.address, event.offset, event.stamp).dials;
        break;
      case DialEventKind::kOutgoingCall: open = nullptr; break;
      case DialEventKind::kIncomingCall: closeOpen(); break;
      default: {
        FailedCallCounts& counts = dayOf(open != nullptr ? open->address : lastDialled, event.offset, event.stamp);
        open = nullptr;
        if (event.kind == DialEventKind::kBusy) ++counts.busy;
        if (event.kind == DialEventKind::kNoAnswer) ++counts.noAnswer;
        if (event.kind == DialEventKind::kNoCarrier) ++counts.noCarrier;
        if (event.kind == DialEventKind::kNoDialTone) ++counts.noDialTone;
      }
    }
  }
  closeOpen();

  // The sessions: the aborted ones count, the others are the links' good calls.
  std::map<std::string, std::vector<std::pair<long long, std::string>>> goodCalls;  // in log order
  for (const Call& call : model.calls) {
    const std::string address(model.Text(call.address));
    if (call.aborted != 0) {
      ++dayOf(address, call.lines.offset, model.Text(call.startDay)).aborted;
    } else if (call.closed) {
      goodCalls[address].emplace_back(
          keyAt[call.lines.offset],
          std::string(model.Text(call.startDay)) + " " + std::string(Mid(model.Text(call.startClock), 1, 5)));
    }
  }

  TextList addresses(1);
  for (const auto& [key, day] : days) {
    if (addresses.size() == 1 || addresses.back() != key.first) addresses.push_back(key.first);
  }
  SortByAddress(addresses);
  for (std::size_t i = 1; i < addresses.size(); ++i) {
    const std::string& address = addresses[i];
    const auto good = goodCalls.find(address);
    for (auto at = days.lower_bound({address, std::numeric_limits<long long>::min()});
         at != days.end() && at->first.first == address; ++at) {
      const FailedCallCounts& counts = at->second.counts;
      if (counts.Failed() == 0 && counts.aborted == 0) continue;
      FailedCallsRow row{address, at->second.stamp, at->first.second, counts, {}};
      if (good != goodCalls.end()) {
        for (const auto& [key, when] : good->second) {
          if (key <= row.dayKey) row.lastGoodCall = when;
        }
      }
      failed.totals.Add(counts);
      failed.rows.push_back(std::move(row));
    }
  }
  return failed;
}

}  // namespace quilo

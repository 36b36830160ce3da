#include "analysis/failed_calls.hpp"

#include <algorithm>
#include <iterator>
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

std::uint32_t DialScorer::DayOf(const Place& at) {
  if (days_.empty() || at.run != lastRun_ || days_.back().stamp != at.stamp) {
    days_.push_back({at.offset, std::string(at.stamp), 0, at.run});
    lastRun_ = at.run;
  }
  return static_cast<std::uint32_t>(days_.size() - 1);
}

std::uint32_t DialScorer::AddressId(std::string_view address) {
  if (auto at = addressIds_.find(address); at != addressIds_.end()) return at->second;
  const auto id = static_cast<std::uint32_t>(addresses_.size());
  addresses_.emplace_back(address);
  addressIds_.emplace(addresses_.back(), id);
  return id;
}

FailedCallCounts& DialScorer::CountsOf(std::uint32_t address, std::uint32_t day) {
  return counts_[KeyOf(address, day)];
}

void DialScorer::CloseOpen() {
  if (open_) ++counts_[*open_].other;
  open_.reset();
}

void DialScorer::Forget() {
  DialScorer fresh;
  fresh.counting_ = counting_;
  fresh.recording_ = recording_;
  *this = std::move(fresh);
}

void DialScorer::Dial(const Place& at, std::string_view address) {
  if (recording_) {
    events_.push_back({DialEventKind::kDial, at.offset, at.run, std::string(at.stamp), std::string(address)});
    return;
  }
  const std::uint32_t day = DayOf(at);
  dialLines_.push_back(at.offset);
  ++days_[day].dials;
  if (!counting_) return;
  CloseOpen();
  lastDialled_ = AddressId(address);
  open_ = KeyOf(lastDialled_, day);
  ++counts_[*open_].dials;
}

void DialScorer::Failure(const Place& at, DialEventKind kind) {
  if (recording_) {
    events_.push_back({kind, at.offset, at.run, std::string(at.stamp), {}});
    return;
  }
  const std::uint32_t day = DayOf(at);
  dialLines_.push_back(at.offset);
  if (!counting_) return;
  // Each failure is one of the dials it counts with, so that no count of a row
  // exceeds its dials: the answer to the open dial counts on the dial's own day
  // (also past midnight), and a failure that answers no dial line is a redial
  // that the mailer wrote no line for, of the address dialled last.
  FailedCallCounts& counts = open_ ? counts_[*open_] : CountsOf(lastDialled_, day);
  if (!open_) ++counts.dials;
  open_.reset();
  if (kind == DialEventKind::kBusy) ++counts.busy;
  if (kind == DialEventKind::kNoAnswer) ++counts.noAnswer;
  if (kind == DialEventKind::kNoCarrier) ++counts.noCarrier;
  if (kind == DialEventKind::kNoDialTone) ++counts.noDialTone;
}

void DialScorer::CallStart(const Place& at, bool outgoing) {
  if (recording_) {
    events_.push_back({outgoing ? DialEventKind::kOutgoingCall : DialEventKind::kIncomingCall,
                       at.offset,
                       at.run,
                       std::string(at.stamp),
                       {}});
    return;
  }
  DayOf(at);
  if (!counting_) return;
  if (outgoing) {
    open_.reset();
  } else {
    CloseOpen();
  }
}

std::vector<std::pair<long long, long long>> DialScorer::DialsByDay(const WindowModel& model) const {
  std::vector<std::pair<long long, long long>> byDay;
  for (const Day& day : days_) {
    if (day.dials == 0) continue;
    const std::optional<long long> date = model.DayAt(day.offset);
    if (!date) continue;
    if (byDay.empty() || byDay.back().first != *date) byDay.emplace_back(*date, 0);
    byDay.back().second += day.dials;
  }
  return byDay;
}

void DialScorer::Append(DialScorer&& later) {
  if (later.recording_) {
    for (const Event& event : later.events_) {
      const Place at{event.offset, event.stamp, event.run};
      if (event.kind == DialEventKind::kDial) {
        Dial(at, event.address);
      } else if (event.kind == DialEventKind::kOutgoingCall || event.kind == DialEventKind::kIncomingCall) {
        CallStart(at, event.kind == DialEventKind::kOutgoingCall);
      } else {
        Failure(at, event.kind);
      }
    }
    later.events_.clear();
    return;
  }
  std::size_t from = 0;
  // The later lines' first day goes on with this one's last when a line of it would have.
  if (!days_.empty() && !later.days_.empty() && later.days_.front().run == lastRun_ &&
      later.days_.front().stamp == days_.back().stamp) {
    days_.back().dials += later.days_.front().dials;
    from = 1;
  }
  for (std::size_t i = from; i < later.days_.size(); ++i) days_.push_back(std::move(later.days_[i]));
  if (!later.days_.empty()) lastRun_ = later.lastRun_;
  dialLines_.insert(dialLines_.end(), later.dialLines_.begin(), later.dialLines_.end());
}

FailedCalls DialScorer::DialLinesOnly() {
  FailedCalls failed;
  failed.dialLines = std::move(dialLines_);
  return failed;
}

FailedCalls DialScorer::Score(const WindowModel& model) {
  // The key of each day of the window, in the window file's order: the dated
  // window's date, or else its stamp's place among the stamps in the order the
  // window file first holds them.
  std::vector<long long> keys;
  keys.reserve(days_.size());
  std::unordered_map<std::string, long long> places;
  for (const Day& day : days_) {
    std::optional<long long> date = model.dates.empty() ? std::nullopt : model.DayAt(day.offset);
    if (!date) date = places.try_emplace(day.stamp, static_cast<long long>(places.size())).first->second;
    keys.push_back(*date);
  }
  // Every call began on an event line, and so on the last day that begins at or before it.
  auto dayOfCall = [&](const Call& call) {
    auto after = std::upper_bound(days_.begin(), days_.end(), call.offset,
                                  [](std::uint64_t at, const Day& day) { return at < day.offset; });
    return static_cast<std::size_t>(after - days_.begin()) - 1;
  };

  // The counts by address and day: those of the event lines in the order of
  // their days (the open dial that no line answered among them), then the
  // aborted sessions in log order; a row's stamp is that of its first.
  if (open_) ++counts_[*open_].other;
  open_.reset();
  struct Entry {
    std::uint32_t address = 0;
    std::uint32_t order = 0;
    long long key = 0;
    std::string_view stamp;
    FailedCallCounts counts;
  };
  std::vector<Entry> entries;
  entries.reserve(counts_.size() +
                  static_cast<std::size_t>(std::count_if(model.calls.begin(), model.calls.end(),
                                                         [](const Call& call) { return call.aborted != 0; })));
  for (const auto& [key, counts] : counts_) {
    const auto day = static_cast<std::uint32_t>(key);
    entries.push_back({static_cast<std::uint32_t>(key >> 32), day, keys[day], days_[day].stamp, counts});
  }
  counts_ = {};
  // The sessions: the aborted ones count, the others are the links' good calls.
  std::vector<std::vector<std::pair<long long, const Call*>>> goodCalls;  // by address id, in log order
  std::uint32_t order = static_cast<std::uint32_t>(days_.size());
  for (const Call& call : model.calls) {
    const std::uint32_t address = AddressId(model.Text(call.address));
    const long long key = keys[dayOfCall(call)];
    if (call.aborted != 0) {
      FailedCallCounts counts;
      counts.aborted = 1;
      entries.push_back({address, order++, key, model.Text(call.startDay), counts});
    } else if (call.closed) {
      if (goodCalls.size() <= address) goodCalls.resize(address + 1);
      goodCalls[address].emplace_back(key, &call);
    }
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.address != b.address) return a.address < b.address;
    return a.key != b.key ? a.key < b.key : a.order < b.order;
  });
  std::size_t merged = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (merged > 0 && entries[merged - 1].address == entries[i].address && entries[merged - 1].key == entries[i].key) {
      entries[merged - 1].counts.Add(entries[i].counts);
    } else {
      entries[merged++] = entries[i];
    }
  }
  entries.resize(merged);
  std::vector<std::size_t> firstOf(addresses_.size(), entries.size());  // by address id: its first entry
  for (std::size_t i = entries.size(); i-- > 0;) firstOf[entries[i].address] = i;

  TextList addresses(1);
  std::size_t rowCount = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i == 0 || entries[i - 1].address != entries[i].address) addresses.push_back(addresses_[entries[i].address]);
    if (entries[i].counts.Failed() != 0 || entries[i].counts.aborted != 0) ++rowCount;
  }
  SortByAddress(addresses);
  FailedCalls failed;
  failed.dialLines = std::move(dialLines_);
  failed.rows.reserve(rowCount);
  for (std::size_t i = 1; i < addresses.size(); ++i) {
    const std::string& address = addresses[i];
    const std::uint32_t id = addressIds_.find(address)->second;
    const std::vector<std::pair<long long, const Call*>>* good =
        id < goodCalls.size() && !goodCalls[id].empty() ? &goodCalls[id] : nullptr;
    // The link's good calls by day, as a dated log holds them: the latest up to a day is found at once.
    const bool inOrder =
        good != nullptr &&
        std::is_sorted(good->begin(), good->end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t at = firstOf[id]; at < entries.size() && entries[at].address == id; ++at) {
      const FailedCallCounts& counts = entries[at].counts;
      if (counts.Failed() == 0 && counts.aborted == 0) continue;
      FailedCallsRow row{address, std::string(entries[at].stamp), entries[at].key, counts, {}};
      if (good != nullptr) {
        const Call* last = nullptr;
        if (inOrder) {
          auto after = std::upper_bound(good->begin(), good->end(), row.dayKey,
                                        [](long long key, const auto& call) { return key < call.first; });
          if (after != good->begin()) last = std::prev(after)->second;
        } else {
          for (const auto& [key, call] : *good) {
            if (key <= row.dayKey) last = call;
          }
        }
        if (last != nullptr) {
          row.lastGoodCall =
              std::string(model.Text(last->startDay)) + " " + std::string(Mid(model.Text(last->startClock), 1, 5));
        }
      }
      failed.totals.Add(counts);
      failed.rows.push_back(std::move(row));
    }
  }
  return failed;
}

}  // namespace quilo

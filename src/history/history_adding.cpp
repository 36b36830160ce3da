#include "history/history_adding.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <unordered_map>

#include "host/files.hpp"
#include "host/log_file.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

constexpr std::size_t kStampLength = 6;
constexpr std::size_t kClockFrom = 7;
constexpr std::size_t kClockLength = 8;

bool IsStamped(std::string_view line) {
  // A 29 Feb is a stamp too: 2000 had one.
  return line.size() >= kStampLength && ParseDayStamp(Mid(line, 1, kStampLength), 2000).has_value();
}

// The time of day that a line gives after its stamp, hh:mm:ss, or nothing.
std::string_view ClockOf(std::string_view line) {
  if (line.size() < kClockFrom + kClockLength || line[kStampLength] != ' ') return {};
  std::string_view clock = Mid(line, kClockFrom + 1, kClockLength);
  for (std::size_t i = 0; i < kClockLength; ++i) {
    bool colon = i == 2 || i == 5;
    if (colon ? clock[i] != ':' : (clock[i] < '0' || clock[i] > '9')) return {};
  }
  return clock;
}

// A day's text cut into its lines (without their LF).
std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t lf = text.find('\n');
    lines.push_back(Mid(text, 1, lf));
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
  }
  return lines;
}

// What makes a line the same one when it is read again: its text, and for an
// undated line (an empty one between calls, say) also the dated line it follows.
struct LineKeys {
  std::string_view lastDated;
  std::string Next(std::string_view line) {
    if (IsStamped(line)) {
      lastDated = line;
      return std::string(line);
    }
    std::string key(lastDated);
    key += '\n';
    key += line;
    return key;
  }
};

// The time that orders a line: its own, else that of the line before it.
std::vector<std::string_view> Clocks(const std::vector<std::string_view>& lines) {
  std::vector<std::string_view> clocks(lines.size());
  std::string_view last;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view clock = ClockOf(lines[i]);
    if (!clock.empty()) last = clock;
    clocks[i] = last;
  }
  return clocks;
}

std::uint32_t Crc(std::string_view bytes) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::uint32_t TailHash(TextReader& log, std::uint64_t offset) {
  std::uint64_t from = offset > kHashedBytes ? offset - kHashedBytes : 0;
  std::string bytes = log.ReadAt(from, static_cast<std::size_t>(offset - from));
  // A file shorter than the offset gives fewer bytes, and so another hash.
  if (bytes.size() != offset - from) return ~Crc(bytes);
  return Crc(bytes);
}

// Gathers the log's lines a run of one day at a time and merges each run into its day.
struct DayRuns {
  HistoryStore& store;
  std::vector<long long> changed;
  std::optional<long long> day;
  std::string lines;

  void Take(long long lineDay, std::string_view line) {
    if (day && *day != lineDay) Flush();
    day = lineDay;
    lines.append(line);
    lines += '\n';
  }

  void Flush() {
    if (!day || lines.empty()) return;
    // A whole day that the store holds as it stands (a cut log read again) is known by its size and CRC.
    if (auto digest = store.DayDigest(*day); digest && digest->first == lines.size() && digest->second == Crc(lines)) {
      lines.clear();
      return;
    }
    std::optional<std::string> held = store.DayLines(*day);
    if (!held) {
      store.PutDayLines(*day, lines);
      changed.push_back(*day);
    } else {
      std::string merged = MergeDayLines(*held, lines);
      if (merged.size() != held->size()) {
        store.PutDayLines(*day, merged);
        changed.push_back(*day);
      }
    }
    lines.clear();
  }
};

}  // namespace

std::string MergeDayLines(std::string_view held, std::string_view incoming) {
  // Most often the lines are held already as they stand (a cut log read again).
  for (std::size_t at = held.find(incoming); at != std::string_view::npos; at = held.find(incoming, at + 1)) {
    if (at == 0 || held[at - 1] == '\n') return std::string(held);
  }
  const std::vector<std::string_view> old = LinesOf(held);
  const std::vector<std::string_view> lines = LinesOf(incoming);
  // Where each line of the held ones stands, by its key, in order: a line read
  // again takes the first place of its key not taken yet.
  std::unordered_map<std::string, std::deque<std::size_t>> places;
  LineKeys heldKeys;
  for (std::size_t i = 0; i < old.size(); ++i) places[heldKeys.Next(old[i])].push_back(i);
  std::vector<std::optional<std::size_t>> placeOf(lines.size());
  LineKeys incomingKeys;
  bool anyNew = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto found = places.find(incomingKeys.Next(lines[i]));
    if (found != places.end() && !found->second.empty()) {
      placeOf[i] = found->second.front();
      found->second.pop_front();
    } else {
      anyNew = true;
    }
  }
  if (!anyNew) return std::string(held);

  // Each run of new lines goes after the held line that it follows in the log
  // and after the held lines of no later time that come next (a log restored
  // from a backup goes on after the lines the store has of its day since); a
  // run before any held line goes before the first held line it comes before,
  // or, when the log shares no line with the store, where its time puts it.
  const std::vector<std::string_view> clocks = Clocks(old);
  const std::vector<std::string_view> newClocks = Clocks(lines);
  std::vector<std::vector<std::size_t>> before(old.size() + 1);  // new lines to go before held line k
  std::optional<std::size_t> lastPlace;
  for (std::size_t i = 0; i < lines.size();) {
    if (placeOf[i]) {
      lastPlace = placeOf[i];
      ++i;
      continue;
    }
    std::size_t at = 0;
    if (lastPlace) {
      at = *lastPlace + 1;
    } else {
      std::size_t next = i;
      while (next < lines.size() && !placeOf[next]) ++next;
      if (next < lines.size()) at = *placeOf[next];
    }
    if (lastPlace ||
        !std::any_of(placeOf.begin(), placeOf.end(), [](const auto& place) { return place.has_value(); })) {
      while (at < old.size() && clocks[at] <= newClocks[i]) ++at;
    }
    for (; i < lines.size() && !placeOf[i]; ++i) before[at].push_back(i);
  }
  std::string merged;
  merged.reserve(held.size() + incoming.size());
  for (std::size_t k = 0; k <= old.size(); ++k) {
    for (std::size_t i : before[k]) {
      merged.append(lines[i]);
      merged += '\n';
    }
    if (k < old.size()) {
      merged.append(old[k]);
      merged += '\n';
    }
  }
  return merged;
}

namespace {

// The dates of the log's complete lines from where the reader stands (LogDating),
// the newest not after `tomorrow` nor, with `notBefore` (the store's last day of
// this log), more than a step back before it. The reader is put back where it stood.
LogDating DateNewLines(TextReader& log, long long tomorrow, std::optional<long long> notBefore) {
  const std::uint64_t from = log.Offset();
  LogDating dating;
  std::string_view block;
  std::uint64_t blockStart = from;
  std::string lastStampText;
  while (log.NextBlock(block)) {
    for (std::size_t start = 0;;) {
      const char* lf = static_cast<const char*>(std::memchr(block.data() + start, '\n', block.size() - start));
      if (lf == nullptr) break;
      std::string_view line = block.substr(start, static_cast<std::size_t>(lf - block.data()) - start);
      if (line.size() >= kStampLength && line.substr(0, kStampLength) != lastStampText) {
        if (std::optional<DayStamp> stamp = StampOf(line)) {
          dating.Take(*stamp, 0, blockStart + start);
          lastStampText.assign(line.substr(0, kStampLength));
        }
      }
      start = static_cast<std::size_t>(lf - block.data()) + 1;
    }
    blockStart = log.Offset();
  }
  dating.Date(tomorrow, notBefore);
  log.Seek(from);
  return dating;
}

}  // namespace

HistoryAddition AddNewLogLines(HistoryStore& store, std::string_view logName, const CivilDate& today) {
  const std::string logPath = AbsolutePathOf(logName);
  std::optional<FileIdentity> identity = IdentityOf(logName);
  TextReader log(logName);
  HistoryAddition addition;
  std::optional<long long> lastDay;
  std::optional<LogReading> reading = store.Reading(logPath);
  if (reading && identity && reading->device == identity->device && reading->inode == identity->inode &&
      TailHash(log, reading->offset) == reading->tailHash) {
    log.Seek(reading->offset);
    lastDay = reading->lastDay;
    addition.storedTo = reading->offset;
  } else {
    addition.wholeLog = true;
  }

  // Every new line has the date that its place in the log gives it.
  const LogDating dating =
      DateNewLines(log, DaysFromCivil(today) + 1, reading ? reading->lastDay : std::optional<long long>());
  const std::vector<StampRun>& dated = dating.Runs();
  std::size_t run = 0;
  DayRuns runs{store, {}, {}, {}};
  std::string_view block;
  std::uint64_t blockStart = log.Offset();
  while (log.NextBlock(block)) {
    std::size_t start = 0;
    for (;;) {
      const char* lf = static_cast<const char*>(std::memchr(block.data() + start, '\n', block.size() - start));
      if (lf == nullptr) break;  // an unfinished line, which the mailer is still writing
      std::size_t end = static_cast<std::size_t>(lf - block.data());
      std::string_view line = Mid(block, start + 1, end - start);
      const std::uint64_t lineStart = blockStart + start;
      start = end + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      // A run holds its dated lines and the undated ones after them.
      while (run + 1 < dated.size() && dated[run + 1].offset <= lineStart) ++run;
      if (!dated.empty() && dated[run].offset <= lineStart) lastDay = dated[run].day;
      // Lines before the first day stamp belong to no day.
      if (lastDay) runs.Take(*lastDay, line);
    }
    addition.storedTo = blockStart + start;
    blockStart = log.Offset();
  }
  runs.Flush();
  addition.changedDays = std::move(runs.changed);
  std::sort(addition.changedDays.begin(), addition.changedDays.end());
  addition.changedDays.erase(std::unique(addition.changedDays.begin(), addition.changedDays.end()),
                             addition.changedDays.end());
  if (identity) {
    LogReading now{identity->device, identity->inode, addition.storedTo, TailHash(log, addition.storedTo), lastDay};
    // A run that finds no new line writes nothing: the store is then only read, and closing it costs no sync.
    if (now != reading) store.PutReading(logPath, now);
  }
  return addition;
}

}  // namespace quilo

#include "history/history_adding.hpp"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <unordered_map>

#include "host/files.hpp"
#include "host/host_error.hpp"
#include "host/log_file.hpp"
#include "host/ordered_work.hpp"
#include "text/checksums.hpp"
#include "text/dates.hpp"
#include "text/split.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

constexpr std::size_t kClockFrom = 7;
constexpr std::size_t kClockLength = 8;

bool IsStamped(std::string_view line) {
  // A 29 Feb is a stamp too: 2000 had one.
  return line.size() >= kStampLength && ParseDayStamp(StampTextOf(line), 2000).has_value();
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

std::uint32_t TailHash(TextReader& log, std::uint64_t offset) {
  std::uint64_t from = offset > kHashedBytes ? offset - kHashedBytes : 0;
  std::string bytes = log.ReadAt(from, static_cast<std::size_t>(offset - from));
  // A file shorter than the offset gives fewer bytes, and so another hash.
  if (bytes.size() != offset - from) return ~Crc32(bytes);
  return Crc32(bytes);
}

// Where the lines of each day stand in a file, as byte ranges in log order: a
// day whose stamp comes again later in the file (an import of a log that the
// clock or a copy mixed) is then gathered whole and written once.
struct DayRanges {
  std::map<long long, std::vector<std::pair<std::uint64_t, std::uint64_t>>> ranges;  // from, to
  std::optional<long long> day;
  std::uint64_t from = 0;
  std::uint64_t to = 0;

  void Take(long long lineDay, std::uint64_t lineFrom, std::uint64_t lineTo) {
    if (day && (*day != lineDay || to != lineFrom)) Close();
    if (!day) {
      day = lineDay;
      from = lineFrom;
    }
    to = lineTo;
  }
  void Close() {
    if (day) ranges[*day].emplace_back(from, to);
    day.reset();
  }
};

// How one file was read: up to where, the day of its last dated line, and the dates of the lines read.
struct FilePass {
  std::uint64_t storedTo = 0;
  std::optional<long long> lastDay;
  LogDating dating;
};

// The dates of the log's complete lines from where the reader stands (LogDating),
// the newest not after `tomorrow` nor, with `notBefore` (the store's last day of
// this log), more than a step back before it; `completeTo` is set to the end of
// the last complete line.
LogDating DateNewLines(TextReader& log, long long tomorrow, std::optional<long long> notBefore,
                       std::uint64_t& completeTo) {
  LogDating dating;
  std::string_view block;
  std::uint64_t blockStart = log.Offset();
  completeTo = blockStart;
  std::string lastStampText;
  while (log.NextBlock(block)) {
    std::size_t start = 0;
    for (;;) {
      const char* lf = static_cast<const char*>(std::memchr(block.data() + start, '\n', block.size() - start));
      if (lf == nullptr) break;  // an unfinished line, which the mailer is still writing
      std::string_view line = Mid(block, start + 1, static_cast<std::size_t>(lf - block.data()) - start);
      if (line.size() >= kStampLength && StampTextOf(line) != lastStampText) {
        if (std::optional<DayStamp> stamp = StampOf(line)) {
          dating.Take(*stamp, 0, blockStart + start);
          lastStampText.assign(StampTextOf(line));
        }
      }
      start = static_cast<std::size_t>(lf - block.data()) + 1;
    }
    completeTo = blockStart + start;
    blockStart = log.Offset();
  }
  dating.Date(tomorrow, notBefore);
  return dating;
}

// Finds the day of every complete line of the file from `from` on, as its place
// gives it (DateNewLines, with `notBefore` the store's last day of its log): a
// run of a stamp holds its dated lines and the undated ones after them, and the
// lines before the file's first stamp go with `lastDay` (the day of the line
// before `from`), or with none.
FilePass PlaceLines(TextReader& file, std::uint64_t from, std::optional<long long> lastDay,
                    std::optional<long long> notBefore, const CivilDate& today, DayRanges& days) {
  file.Seek(from);
  FilePass pass{from, lastDay, {}};
  pass.dating = DateNewLines(file, DaysFromCivil(today) + 1, notBefore, pass.storedTo);
  const std::vector<StampRun>& runs = pass.dating.Runs();
  const std::uint64_t firstRun = runs.empty() ? pass.storedTo : runs.front().offset;
  if (lastDay && firstRun > from) days.Take(*lastDay, from, firstRun);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::uint64_t to = i + 1 < runs.size() ? runs[i + 1].offset : pass.storedTo;
    days.Take(runs[i].day, runs[i].offset, to);
    pass.lastDay = runs[i].day;
  }
  days.Close();
  return pass;
}

// The lines of a day's ranges as the store keeps them: each ended by LF alone.
std::string DayText(TextReader& file, const std::vector<std::pair<std::uint64_t, std::uint64_t>>& ranges) {
  std::uint64_t total = 0;
  for (const auto& [from, to] : ranges) total += to - from;
  std::string text(static_cast<std::size_t>(total), '\0');
  std::size_t kept = 0;
  for (const auto& [from, to] : ranges) {
    // Each range is read where its lines go, and its lines close up there.
    const std::size_t length = static_cast<std::size_t>(to - from);
    char* const bytes = text.data() + kept;
    if (file.ReadAt(from, bytes, length) != length)
      throw HostError("Cannot read", file.Name(), "the file was shortened while read");
    // Every range ends with a line's LF; a CR before an LF goes.
    for (std::size_t at = 0; at < length;) {
      const char* lf = static_cast<const char*>(std::memchr(bytes + at, '\n', length - at));
      if (lf == nullptr) {  // a file changed under the reading: what is left goes as it is
        std::memmove(text.data() + kept, bytes + at, length - at);
        kept += length - at;
        break;
      }
      const std::size_t lfAt = static_cast<std::size_t>(lf - bytes);
      const std::size_t end = lfAt > at && bytes[lfAt - 1] == '\r' ? lfAt - 1 : lfAt;
      if (text.data() + kept != bytes + at) std::memmove(text.data() + kept, bytes + at, end - at);
      kept += end - at;
      text[kept++] = '\n';
      at = lfAt + 1;
    }
  }
  text.resize(kept);
  return text;
}

enum class Merge { kByPlace, kByCount };

// The same day and month a year before and after `day`, where there is one (a 29 Feb has none).
std::vector<long long> DaysAYearApart(long long day) {
  const CivilDate date = CivilFromDays(day);
  std::vector<long long> days;
  for (int year : {date.year - 1, date.year + 1}) {
    const long long otherDay = DaysFromCivil(CivilDate{year, date.month, date.day});
    if (CivilFromDays(otherDay).day == date.day) days.push_back(otherDay);
  }
  return days;
}

// True when the store holds every one of a day's lines under the same day and
// month a year before or after (`apart`, as stored): a log read whole again can
// date a stretch of its lines a year apart from the reading that stored them (a
// stamp months ahead after them), and they are the lines the store has, not new ones.
bool HeldAYearApart(const std::vector<PackedDay>& apart, std::string_view lines) {
  for (const PackedDay& other : apart) {
    const std::string held = UnpackDay(other);
    if (MergeDayLines(held, lines).size() == held.size()) return true;
  }
  return false;
}

// A day of a file to store, with what the store holds of it, read before the
// day is worked on away from the store.
struct DayToStore {
  long long day = 0;
  const std::vector<std::pair<std::uint64_t, std::uint64_t>>* ranges = nullptr;
  std::optional<std::pair<std::uint64_t, std::uint32_t>> digest;
  std::optional<PackedDay> held;
  std::vector<PackedDay> apart;  ///< by count with nothing held: the days a year apart that are
};

// A day to store and, with a counter, to count from its lines and the day
// after's as they will be stored.
struct DayJob {
  DayToStore day;
  bool count = false;
  std::optional<DayToStore> after;       ///< the day after, when this pass stores it too
  std::optional<PackedDay> afterStored;  ///< else the day after as the store holds it, if it does
};

struct DayStored {
  std::optional<PackedDay> packed;  ///< the day's new lines; nothing when they did not change
  std::optional<DayIndex> index;
};

// Stores the file's lines from `from` on, each day written once: by place all
// of them are new and follow what the day holds; by count only those that the
// day does not hold as often. The days are gathered, merged and packed on
// `workers` threads, and written here in their order. With `count`, each day
// that changed is counted on its worker from its lines and the day after's, as
// this pass leaves them, and noted in `counted`.
FilePass StoreLinesOf(HistoryStore& store, TextReader& file, std::uint64_t from, std::optional<long long> lastDay,
                      std::optional<long long> notBefore, const CivilDate& today, Merge merge,
                      std::vector<long long>& changed, unsigned workers, const DayCounter* count = nullptr,
                      std::vector<long long>* counted = nullptr) {
  DayRanges days;
  FilePass pass = PlaceLines(file, from, lastDay, notBefore, today, days);
  auto at = days.ranges.begin();
  long long firstOfPart = 0;
  // A day is judged against the store's day a year before it as this pass
  // leaves it: a log of more than a year is worked on in parts, each begun
  // once the part before it is written.
  auto beginsAPart = [&](long long day) {
    return merge == Merge::kByCount && day != firstOfPart && day - 365 >= firstOfPart;
  };
  auto dayToStore = [&](long long day, const std::vector<std::pair<std::uint64_t, std::uint64_t>>& ranges) {
    DayToStore job{day, &ranges, std::nullopt, store.PackedDayLines(day), {}};
    if (merge == Merge::kByCount) job.digest = store.DayDigest(day);
    if (merge == Merge::kByCount && !job.held) {
      for (long long other : DaysAYearApart(day)) {
        if (std::optional<PackedDay> packed = store.PackedDayLines(other)) job.apart.push_back(std::move(*packed));
      }
    }
    return job;
  };
  auto next = [&]() -> std::optional<DayJob> {
    if (at == days.ranges.end() || beginsAPart(at->first)) return std::nullopt;
    DayJob job{dayToStore(at->first, at->second), count != nullptr, std::nullopt, std::nullopt};
    ++at;
    if (job.count && at != days.ranges.end() && at->first == job.day.day + 1) {
      // The day after is judged in a later part: it is counted after the pass, from the store.
      if (beginsAPart(at->first)) {
        job.count = false;
      } else {
        job.after = dayToStore(at->first, at->second);
      }
    } else if (job.count) {
      job.afterStored = store.PackedDayLines(job.day.day + 1);
    }
    return job;
  };
  // The day's lines as they are to be stored, or nothing when the store holds them so already.
  auto linesToStore = [&file, merge](const DayToStore& job) -> std::optional<std::string> {
    std::string lines = DayText(file, *job.ranges);
    // A whole day that the store holds as it stands (a cut log read again) is known by its size and CRC.
    if (job.digest && job.digest->first == lines.size() && job.digest->second == Crc32(lines)) return std::nullopt;
    if (!job.held && merge == Merge::kByCount && HeldAYearApart(job.apart, lines)) return std::nullopt;
    if (job.held) {
      const std::string held = UnpackDay(*job.held);
      std::string merged = merge == Merge::kByPlace ? held + lines : MergeDayLines(held, lines);
      if (merged.size() == held.size()) return std::nullopt;
      lines = std::move(merged);
    }
    return lines;
  };
  auto work = [&](DayJob& job) {
    DayStored stored;
    std::optional<std::string> lines = linesToStore(job.day);
    if (!lines) return stored;
    stored.packed = PackDay(job.day.day, *lines);
    if (!job.count) return stored;
    // The day after as the pass leaves it (its own worker finds the same), made only when the count reads it.
    std::optional<std::string> afterLines;
    auto after = [&job, &linesToStore, &afterLines]() -> const std::string* {
      if (job.after) {
        afterLines = linesToStore(*job.after);
        if (!afterLines && job.after->held) afterLines = UnpackDay(*job.after->held);
      } else if (job.afterStored) {
        afterLines = UnpackDay(*job.afterStored);
      }
      return afterLines ? &*afterLines : nullptr;
    };
    stored.index = (*count)(job.day.day, *lines, after);
    return stored;
  };
  auto take = [&](DayStored& stored) {
    if (!stored.packed) return;
    store.PutPackedDay(*stored.packed);
    changed.push_back(stored.packed->day);
    if (!stored.index) return;
    store.PutDayIndex(*stored.index);
    counted->push_back(stored.packed->day);
  };
  while (at != days.ranges.end()) {
    firstOfPart = at->first;
    WorkInOrder(workers, std::size_t{workers} + 2, next, work, take);
  }
  return pass;
}

// The file that held the place where the last reading stopped, looked for
// beside the log: the same bytes before that place, under the same device and
// inode when it was renamed (logrotate's create) or as a copy (copytruncate).
std::optional<std::string> PreviousLogFile(const LogReading& last, const std::string& logPath) {
  std::optional<std::string> copy;
  for (const FileBeside& file : RotatedFilesBeside(logPath)) {
    if (file.size < last.offset) continue;
    TextReader reader(file.path);
    if (TailHash(reader, last.offset) != last.tailHash) continue;
    if (file.identity.device == last.device && file.identity.inode == last.inode) return file.path;
    if (!copy) copy = file.path;
  }
  return copy;
}

// True when the log began afresh at the rotation: its first bytes (a few
// kilobytes) stand nowhere in the old file, as they would in a copy of it, a
// backup put back or a log cut from its front. Such a log holds only new lines.
bool StartsAfresh(TextReader& log, TextReader& old) {
  constexpr std::size_t kProbe = 4096;
  const std::string probe = log.ReadAt(0, kProbe);
  if (probe.empty()) return true;
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  std::string window;
  for (std::uint64_t at = 0;; at += kChunk) {
    std::string chunk = old.ReadAt(at, kChunk);
    // The end of the chunk before, so that the probe is found across the seam.
    window.erase(0, window.size() > probe.size() ? window.size() - (probe.size() - 1) : 0);
    window += chunk;
    if (window.find(probe) != std::string::npos) return false;
    if (chunk.size() < kChunk) return true;
  }
}

}  // namespace

std::string MergeDayLines(std::string_view held, std::string_view incoming) {
  // Most often the lines are held already as they stand (a cut log read again).
  for (std::size_t at = held.find(incoming); at != std::string_view::npos; at = held.find(incoming, at + 1)) {
    if (at == 0 || held[at - 1] == '\n') return std::string(held);
  }
  const std::vector<std::string_view> old = SplitLines(held);
  const std::vector<std::string_view> lines = SplitLines(incoming);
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

// Records how far the log has been read, and what the addition changed.
void Finish(HistoryStore& store, TextReader& log, const std::string& logPath,
            const std::optional<FileIdentity>& identity, const std::vector<LogReading>& readings, const FilePass& pass,
            HistoryAddition& addition) {
  addition.storedTo = pass.storedTo;
  addition.dating = pass.dating;
  std::sort(addition.changedDays.begin(), addition.changedDays.end());
  addition.changedDays.erase(std::unique(addition.changedDays.begin(), addition.changedDays.end()),
                             addition.changedDays.end());
  std::sort(addition.countedDays.begin(), addition.countedDays.end());
  if (identity) {
    LogReading now{logPath,     identity->device, identity->inode, pass.storedTo, TailHash(log, pass.storedTo),
                   pass.lastDay};
    // A run that finds no new line writes nothing: the store is then only read, and closing it costs no sync.
    if (readings.size() != 1 || now != readings.front()) store.PutReading(now);
  }
}

}  // namespace

HistoryAddition AddNewLogLines(HistoryStore& store, std::string_view logName, const CivilDate& today, LogChange change,
                               unsigned workers, const DayCounter* count) {
  const std::string logPath = AbsolutePathOf(logName);
  std::optional<FileIdentity> identity = IdentityOf(logName);
  const std::vector<LogReading> readings = store.Readings();
  if (std::string other =
          OtherLogReason(readings, logPath, identity ? identity->device : 0, identity ? identity->inode : 0);
      !other.empty()) {
    throw HostError("History store", store.Name(), other);
  }
  // The reading of this log: by its name, or the file under a new name.
  const LogReading* last = nullptr;
  for (const LogReading& reading : readings) {
    if (reading.log == logPath ||
        (identity && reading.device == identity->device && reading.inode == identity->inode)) {
      last = &reading;
    }
  }
  TextReader log(logName);
  HistoryAddition addition;
  FilePass pass;
  if (last && identity && last->device == identity->device && last->inode == identity->inode &&
      TailHash(log, last->offset) == last->tailHash) {
    pass = StoreLinesOf(store, log, last->offset, last->lastDay, last->lastDay, today, Merge::kByPlace,
                        addition.changedDays, workers, count, &addition.countedDays);
  } else {
    addition.wholeLog = true;
    if (last && change == LogChange::kAsFound) {
      if (std::optional<std::string> previous = PreviousLogFile(*last, logPath)) {
        TextReader old(*previous);
        FilePass tail = StoreLinesOf(store, old, last->offset, last->lastDay, last->lastDay, today, Merge::kByPlace,
                                     addition.changedDays, workers);
        // A log begun afresh goes on from the old file's last line: all of it is new, by place.
        if (StartsAfresh(log, old)) {
          addition.wholeLog = false;
          pass = StoreLinesOf(store, log, 0, tail.lastDay, tail.lastDay, today, Merge::kByPlace, addition.changedDays,
                              workers, count, &addition.countedDays);
          Finish(store, log, logPath, identity, readings, pass, addition);
          return addition;
        }
      } else {
        // The store notes where its reading stopped, not the old file's size: how
        // much was written to it after that place is gone with the file.
        const std::string at = std::to_string(last->offset);
        addition.warnings.push_back(
            HostError(
                "History store", store.Name(),
                std::string(logName) + " is not the file read last time (device " + std::to_string(last->device) +
                    ", inode " + std::to_string(last->inode) + "), and no file beside it holds that one's first " + at +
                    " bytes: what was written to it from byte " + at + " on was never read, how much is not known")
                .what());
      }
    }
    // A log read whole is dated as the last run left the store: not a year back after a clock set back.
    pass = StoreLinesOf(store, log, 0, std::nullopt, last ? last->lastDay : std::nullopt, today, Merge::kByCount,
                        addition.changedDays, workers, count, &addition.countedDays);
  }
  Finish(store, log, logPath, identity, readings, pass, addition);
  return addition;
}

}  // namespace quilo

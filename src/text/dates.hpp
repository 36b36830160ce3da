#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilo {

/// A calendar date without time of day.
struct CivilDate {
  int year = 1970;
  int month = 1;
  int day = 1;
  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

/// Days since 1970-01-01 (negative before it).
long long DaysFromCivil(const CivilDate& date);

/// The date a number of days after 1970-01-01.
CivilDate CivilFromDays(long long days);

/// The date the given number of days later (earlier when negative).
CivilDate AddDays(const CivilDate& date, long long days);

/// The bytes of a day stamp "dd mmm", with which a dated log line begins.
inline constexpr std::size_t kStampLength = 6;

/// Where a log line's day stamp stands: its first kStampLength bytes (all of a shorter line).
inline std::string_view StampTextOf(std::string_view line) { return line.substr(0, kStampLength); }

/// "dd mmm", for example "05 Jan": the form of a log line's day stamp.
std::string FormatDayStamp(const CivilDate& date);

/// "yyyymmdd", for dated file names.
std::string FormatDateTag(const CivilDate& date);

/// "yyyy-mm-dd", for dates that a user reads or writes.
std::string FormatIsoDate(const CivilDate& date);

/// The date of a "yyyy-mm-dd" text; nothing when it names no day.
std::optional<CivilDate> ParseIsoDate(std::string_view text);

/// The date of a "dd mmm" stamp in the given year: two digits, a blank and an
/// English month abbreviation, naming a day that exists in that year.
std::optional<CivilDate> ParseDayStamp(std::string_view stamp, int year);

/// A day stamp without its year: the month (1..12) and the day of the month.
struct DayStamp {
  int month = 1;
  int day = 1;
  friend bool operator==(const DayStamp&, const DayStamp&) = default;
};

/// The stamp that a log line begins with ("dd mmm", a day that some year has, 29 Feb
/// included); nothing for an undated line.
std::optional<DayStamp> StampOf(std::string_view line);

/// The latest day (days since 1970-01-01) of the stamp not after `notAfter`.
long long LatestDayOf(const DayStamp& stamp, long long notAfter);

/// How far a stamp may step back from the line before it and keep that line's year:
/// a clock corrected, lines out of order, two logs joined. A line written after a
/// pause of a year less this many days or more (303 days) reads as such a step back.
inline constexpr long long kStepBack = 62;

/// A run of dated lines of one stamp in a log, with the date the log's order gives it.
struct StampRun {
  DayStamp stamp;
  long long firstLine = 0;   ///< the number of the run's first line in the log (from 1), where it is counted
  std::uint64_t offset = 0;  ///< where the run's first line begins, as the reader of the lines counts bytes
  long long day = 0;         ///< the run's date (days since 1970-01-01), once dated
};

/// The one rule by which every line of a log gets its date, from its place in the
/// log: a mailer writes its log in time order. The newest dated line is the latest
/// such day not after tomorrow; walking back, each stamp takes the latest date
/// that puts it at or before the line after it, except that a step back of at most
/// kStepBack days keeps the year. An undated line has the date of the line before
/// it; lines before the first dated line have none. A 29 Feb that no leap year
/// near the line after it has (a line out of its place) takes that line's date. The report window, the cut,
/// the archiving, the history store and the export all date lines by it.
class LogDating {
 public:
  /// Notes the next dated line of the log: a stamp other than the last one's begins a run.
  void Take(const DayStamp& stamp, long long line, std::uint64_t offset) {
    if (runs_.empty() || !(runs_.back().stamp == stamp)) runs_.push_back(StampRun{stamp, line, offset, 0});
  }
  /// Begins a run of the stamp even when the last run has the same one (a source that knows days apart).
  void Start(const DayStamp& stamp, long long line, std::uint64_t offset) {
    runs_.push_back(StampRun{stamp, line, offset, 0});
  }
  /// Dates every run, the newest not after `tomorrow`; with `notBefore` (the last
  /// day that a store already holds of this log) the newest is not put more than
  /// kStepBack days before it, where a clock set back would put it a year back.
  void Date(long long tomorrow, std::optional<long long> notBefore = std::nullopt);
  const std::vector<StampRun>& Runs() const { return runs_; }
  bool Empty() const { return runs_.empty(); }
  /// The index of the run that holds the byte `offset` (the last run that begins at or before it).
  std::size_t RunAt(std::uint64_t offset) const;
  /// The index of the run of the latest date (the first of them).
  std::size_t NewestRun() const;

 private:
  std::vector<StampRun> runs_;
};

/// What a run says when the log's newest line is dated after tomorrow (the
/// clock is behind the mailer's): the run that the line begins, and the words
/// that follow the log's name and line number.
struct LateNewestLine {
  std::size_t run = 0;
  std::string text;
};

/// The LateNewestLine of a dated log, when its newest line lies after tomorrow:
/// its last stamp would be this year's after tomorrow (so it is read as last
/// year's), or the newest date lies after tomorrow and the stamps after it go back.
/// A last stamp up to kStepBack days after tomorrow is also last year's line of an
/// old log, so that one is said only when it is read before `mattersBefore` (the
/// first day of a report window that then misses the log's last days).
std::optional<LateNewestLine> NewestAfterTomorrow(const LogDating& dating, long long tomorrow,
                                                  long long mattersBefore = LLONG_MAX);

}  // namespace quilo

/*
 * Reckons with calendar dates as day numbers and gives the yearless stamps of a log their years.
 * StampOf reads a line's stamp, LogDating gathers the stamps into runs, and Date then fixes each
 * run's day from the newest backwards through LatestDayOf. RunAt needs only the runs' offsets, but
 * NewestRun and NewestAfterTomorrow read the days, so Date must come before them.
 */
#include "text/dates.hpp"

#include <algorithm>
#include <cstdio>

#include "text/strings.hpp"

namespace quilo {

namespace {

constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

}  // namespace

// Counts years from March, so that a leap day ends its year, and groups them into eras of 400
// years, or 146097 days. For 1970-01-01, y is 1969, the era 4, yearOfEra 369 and dayOfYear 306;
// that makes dayOfEra 135080, and 584388 + 135080 - 719468 is 0.
long long DaysFromCivil(const CivilDate& date) {
  long long y = date.year - (date.month <= 2 ? 1 : 0);
  // Integer division drops towards zero; taking off 399 first rounds negative years down, which
  // keeps yearOfEra within 0..399.
  long long era = (y >= 0 ? y : y - 399) / 400;
  long long yearOfEra = y - era * 400;
  long long monthIndex = date.month > 2 ? date.month - 3 : date.month + 9;
  // Five months from March on have 153 days (31, 30, 31, 30, 31), and the rounding puts the long
  // months in their places.
  long long dayOfYear = (153 * monthIndex + 2) / 5 + date.day - 1;
  long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

CivilDate CivilFromDays(long long days) {
  days += 719468;
  long long era = (days >= 0 ? days : days - 146096) / 146097;
  long long dayOfEra = days - era * 146097;
  // Takes the leap days out before dividing by 365. On an era's last day, 146096 - 100 + 4 - 1 is
  // 145999, which gives year 399 and not 400.
  long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  long long monthIndex = (5 * dayOfYear + 2) / 153;
  int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return CivilDate{static_cast<int>(year), month, day};
}

CivilDate AddDays(const CivilDate& date, long long days) { return CivilFromDays(DaysFromCivil(date) + days); }

std::string FormatDayStamp(const CivilDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d %s", date.day, kMonths[date.month - 1]);
  return text;
}

std::string FormatDateTag(const CivilDate& date) {
  char text[24];
  std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
  return text;
}

std::string FormatIsoDate(const CivilDate& date) {
  char text[24];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

std::optional<CivilDate> ParseIsoDate(std::string_view text) {
  // A character that is no digit gives -1, which the range checks below turn down.
  auto digits = [&text](std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return -1;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  CivilDate date{digits(0, 4), digits(5, 2), digits(8, 2)};
  // The month must be in range before the conversion; the day's upper end is left to the round
  // trip, where 2023-02-30 comes back as 2023-03-02.
  if (date.year < 0 || date.month < 1 || date.month > 12 || date.day < 1) return std::nullopt;
  // A day past the month's end comes back as another date.
  if (CivilFromDays(DaysFromCivil(date)) != date) return std::nullopt;
  return date;
}

std::optional<CivilDate> ParseDayStamp(std::string_view stamp, int year) {
  if (stamp.size() < kStampLength) return std::nullopt;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!digit(stamp[0]) || !digit(stamp[1]) || stamp[2] != ' ') return std::nullopt;
  int day = (stamp[0] - '0') * 10 + (stamp[1] - '0');
  for (int month = 1; month <= 12; ++month) {
    // Mid counts characters from 1. The month must match in case too: "05 jan" is no stamp.
    if (Mid(stamp, 4, 3) == kMonths[month - 1]) {
      if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
      return CivilDate{year, month, day};
    }
  }
  return std::nullopt;
}

std::optional<DayStamp> StampOf(std::string_view line) {
  // 2000 had a 29 Feb: every stamp that some year has is a stamp.
  std::optional<CivilDate> date = ParseDayStamp(line, 2000);
  if (!date) return std::nullopt;
  return DayStamp{date->month, date->day};
}

// Tries the year of `notAfter`, then earlier ones: 31 Dec not after 2024-01-01 is 2023-12-31. The
// stamp must be a day that some year has, as StampOf ensures, or the loop finds no end.
long long LatestDayOf(const DayStamp& stamp, long long notAfter) {
  const CivilDate last = CivilFromDays(notAfter);
  // 29 Feb comes back at the latest after eight years (1896 to 1904); any other day within one.
  for (int year = last.year;; --year) {
    if (stamp.day > DaysInMonth(year, stamp.month)) continue;
    long long day = DaysFromCivil(CivilDate{year, stamp.month, stamp.day});
    if (day <= notAfter) return day;
  }
}

namespace {

// The earliest day of the stamp not before `notBefore`.
long long EarliestDayOf(const DayStamp& stamp, long long notBefore) {
  for (int year = CivilFromDays(notBefore).year;; ++year) {
    if (stamp.day > DaysInMonth(year, stamp.month)) continue;
    long long day = DaysFromCivil(CivilDate{year, stamp.month, stamp.day});
    if (day >= notBefore) return day;
  }
}

}  // namespace

void LogDating::Date(long long tomorrow, std::optional<long long> notBefore) {
  if (runs_.empty()) return;
  // A 29 Feb more than a year before the line after it cannot be of its years:
  // a line out of its place, which would drag every line before it back by years.
  auto outOfItsYears = [](const DayStamp& stamp, long long day, long long after) {
    // After 1 Mar 2025, 29 Feb 2024 lies 366 days back and still counts; after 2 Mar 2025 it does
    // not.
    return stamp.month == 2 && stamp.day == 29 && day < after - 366;
  };
  // Misplaced 29 Feb runs at the log's end are passed over as the starting point; the first run is
  // taken whatever it is.
  std::size_t newest = runs_.size() - 1;
  while (newest > 0 && outOfItsYears(runs_[newest].stamp, LatestDayOf(runs_[newest].stamp, tomorrow), tomorrow)) {
    --newest;
  }
  long long next = LatestDayOf(runs_[newest].stamp, tomorrow);
  // A clock set back since the store's last night would file the new lines a year back.
  if (notBefore && next < *notBefore - kStepBack) next = EarliestDayOf(runs_[newest].stamp, *notBefore - kStepBack);
  // The runs passed over share the date of the run that the walk starts from.
  for (std::size_t i = newest; i < runs_.size(); ++i) runs_[i].day = next;
  for (std::size_t i = newest; i-- > 0;) {
    // With the next line on 1 Mar 2024 the limit is 2 May 2024: a stamp of 10 Mar stays in 2024 as
    // a small step back, while 15 Dec falls to 2023.
    const long long day = LatestDayOf(runs_[i].stamp, next + kStepBack);
    if (!outOfItsYears(runs_[i].stamp, day, next)) next = day;
    runs_[i].day = next;
  }
}

// The binary search needs runs taken in the order of their offsets. An offset before the first run
// gives 0, and so does an empty log, so check Empty() before using the index.
std::size_t LogDating::RunAt(std::uint64_t offset) const {
  auto after = std::upper_bound(runs_.begin(), runs_.end(), offset,
                                [](std::uint64_t at, const StampRun& run) { return at < run.offset; });
  return after == runs_.begin() ? 0 : static_cast<std::size_t>(after - runs_.begin()) - 1;
}

// Steps back are allowed, so the last run need not have the latest date.
std::size_t LogDating::NewestRun() const {
  std::size_t newest = 0;
  for (std::size_t i = 1; i < runs_.size(); ++i) {
    if (runs_[i].day > runs_[newest].day) newest = i;
  }
  return newest;
}

std::optional<LateNewestLine> NewestAfterTomorrow(const LogDating& dating, long long tomorrow,
                                                  long long mattersBefore) {
  const std::vector<StampRun>& runs = dating.Runs();
  if (runs.empty()) return std::nullopt;
  const StampRun& last = runs.back();
  // A stamp a little after tomorrow cannot be this year's: the clock is behind the mailer's.
  if (const long long thisYear = LatestDayOf(last.stamp, tomorrow + kStepBack);
      thisYear > tomorrow && last.day < mattersBefore) {
    // With tomorrow at 10 Jan 2024 and a last stamp of 20 Jan, thisYear is 20 Jan 2024, while the
    // run itself was dated 20 Jan 2023.
    return LateNewestLine{runs.size() - 1, "the newest line's stamp " + FormatDayStamp(CivilFromDays(thisYear)) +
                                               " lies after tomorrow, so it is read as " +
                                               FormatIsoDate(CivilFromDays(last.day)) + ": is the clock set back?"};
  }
  // An earlier run can lie up to kStepBack days after the one that follows it, and so beyond
  // tomorrow even when the last run does not.
  const std::size_t newest = dating.NewestRun();
  if (runs[newest].day <= tomorrow) return std::nullopt;
  return LateNewestLine{newest, "the newest line is dated " + FormatIsoDate(CivilFromDays(runs[newest].day)) +
                                    ", after tomorrow, and the stamps after it go back: is the clock set back?"};
}

}  // namespace quilo

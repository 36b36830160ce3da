#pragma once

#include <optional>
#include <string>
#include <string_view>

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

/// How far ahead of today a log line's stamp may be and still be read as this year's day.
inline constexpr long long kClockAhead = 7;

/// The day of a log line's stamp read on `today`, the year fixed by the one rule
/// that log cutting and the history store share: the latest such day at most
/// kClockAhead days after today. Nothing for a line without a stamp.
std::optional<CivilDate> LogLineDate(std::string_view line, const CivilDate& today);

/// The latest date not after `notAfter` whose "dd mmm" stamp this is (a 29 Feb is
/// that of the latest leap year that fits); nothing when it names no day.
std::optional<CivilDate> LatestDayStamp(std::string_view stamp, const CivilDate& notAfter);

}  // namespace quilo

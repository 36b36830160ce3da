/*
 * Checks how years are found for log stamps such as "20 Dec", which carry a day and a month but no
 * year. The stamps go to LogDating in the log's order, neighbours that are alike fall into one
 * run, and one call of Date then gives the runs their days. Two bounds steer it: the day after
 * today and, in some cases, a last night known to the store.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "text/dates.hpp"

namespace quilo {

namespace {

long long Day(const char* iso) { return DaysFromCivil(*ParseIsoDate(iso)); }

// The dates that LogDating gives the stamps of a log's lines, one line each, in the log's order.
std::vector<std::string> DatesOf(const std::vector<std::string>& stamps, const char* tomorrow,
                                 const char* notBefore = nullptr) {
  LogDating dating;
  for (std::size_t i = 0; i < stamps.size(); ++i) dating.Take(*StampOf(stamps[i]), static_cast<long long>(i) + 1, i);
  // Date comes after the last Take and before Runs is read, since the year of a stamp depends on
  // the lines that follow it.
  dating.Date(Day(tomorrow), notBefore ? std::optional<long long>(Day(notBefore)) : std::nullopt);
  std::vector<std::string> dates;
  for (std::size_t i = 0; i < stamps.size(); ++i) {
    dates.push_back(FormatIsoDate(CivilFromDays(dating.Runs()[dating.RunAt(i)].day)));
  }
  return dates;
}

}  // namespace

TEST(LogDating, EachStampIsDatedByTheLinesAfterIt) {
  struct DatingCase {
    const char* what;
    const char* tomorrow;
    std::vector<std::string> stamps;
    std::vector<std::string> dates;
    const char* notBefore = nullptr;
  };
  // The limit for a step back is 62 days. From 20 Mar back to 17 Jan is 62 days, so both stay in
  // 2026; 16 Jan is 63 days back, so it opens a new year and the lines before it move to 2025. The
  // pause cases meet the same limit from the other side: from 31 Oct 2026 to 01 Jan 2027 is 62
  // days, so that reading wins over a pause of 303 days.
  const DatingCase kCases[] = {
      {"the newest is the latest such day not after tomorrow; a new year in between",
       "2026-01-03",
       {"20 Dec", "31 Dec", "01 Jan", "02 Jan"},
       {"2025-12-20", "2025-12-31", "2026-01-01", "2026-01-02"}},
      {"a log of thirteen months: its first month is last year's",
       "2026-03-21",
       {"20 Mar", "20 Jun", "20 Sep", "20 Dec", "20 Feb", "20 Mar"},
       {"2025-03-20", "2025-06-20", "2025-09-20", "2025-12-20", "2026-02-20", "2026-03-20"}},
      {"a newest stamp after tomorrow is last year's",
       "2026-03-21",
       {"10 Mar", "25 Mar"},
       {"2025-03-10", "2025-03-25"}},
      {"a step back of up to 62 days keeps the year",
       "2026-03-21",
       {"10 Mar", "20 Mar", "17 Jan", "20 Mar"},
       {"2026-03-10", "2026-03-20", "2026-01-17", "2026-03-20"}},
      {"a step back of 63 days is a pause of the mailer",
       "2026-03-21",
       {"10 Mar", "20 Mar", "16 Jan", "20 Mar"},
       {"2025-03-10", "2025-03-20", "2026-01-16", "2026-03-20"}},
      {"two logs joined, the second beginning weeks before the first ends",
       "2026-03-11",
       {"01 Feb", "15 Feb", "28 Feb", "10 Feb", "20 Feb", "10 Mar"},
       {"2026-02-01", "2026-02-15", "2026-02-28", "2026-02-10", "2026-02-20", "2026-03-10"}},
      {"a pause of 302 days is read right", "2026-11-01", {"01 Jan", "30 Oct"}, {"2026-01-01", "2026-10-30"}},
      {"after a pause of 303 days the lines before it read a year later",
       "2026-11-01",
       {"01 Jan", "31 Oct"},
       {"2027-01-01", "2026-10-31"}},
      {"a log of one line", "2026-03-21", {"05 Mar"}, {"2026-03-05"}},
      {"every line of one stamp",
       "2026-03-21",
       {"20 Mar", "20 Mar", "20 Mar"},
       {"2026-03-20", "2026-03-20", "2026-03-20"}},
      {"29 Feb in a log over several years",
       "2026-03-21",
       {"28 Feb", "29 Feb", "01 Mar", "01 Jul", "01 Nov", "28 Feb", "01 Mar", "01 Jul", "01 Nov", "28 Feb", "20 Mar"},
       {"2024-02-28", "2024-02-29", "2024-03-01", "2024-07-01", "2024-11-01", "2025-02-28", "2025-03-01", "2025-07-01",
        "2025-11-01", "2026-02-28", "2026-03-20"}},
      {"a 29 Feb out of its years takes the date of the line after it",
       "2026-03-21",
       {"14 Mar", "29 Feb", "15 Mar"},
       {"2026-03-14", "2026-03-15", "2026-03-15"}},
      {"a newest 29 Feb out of its years takes the date of the line before it",
       "2027-03-02",
       {"28 Feb", "01 Mar", "29 Feb"},
       {"2027-02-28", "2027-03-01", "2027-03-01"}},
      {"a clock set back a month since the store's last night", "2026-02-19", {"20 Mar"}, {"2026-03-20"}, "2026-03-19"},
      {"the store's last night does not hold back a clock set right",
       "2026-03-21",
       {"20 Mar"},
       {"2026-03-20"},
       "2026-01-02"},
  };
  for (const DatingCase& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DatesOf(c.stamps, c.tomorrow, c.notBefore), c.dates);
  }
}

TEST(LogDating, RunsOfOneStampAreOneAndTheNewestIsFound) {
  LogDating dating;
  EXPECT_TRUE(dating.Empty());
  for (const char* stamp : {"10 Mar", "10 Mar", "12 Mar", "12 Mar", "11 Mar"}) dating.Take(*StampOf(stamp), 0, 0);
  dating.Date(Day("2026-03-13"));
  ASSERT_EQ(dating.Runs().size(), 3u);
  // Run 1 is 12 Mar, although 11 Mar stands last in the log: the newest run goes by date, not by
  // place.
  EXPECT_EQ(dating.NewestRun(), 1u);
  EXPECT_FALSE(StampOf("31 Feb").has_value());
  EXPECT_FALSE(StampOf("1 Mar 10:00").has_value());
  // 29 Feb is accepted while no year is known; Date settles later whether a year near it has that
  // day. The time behind the date is passed over.
  EXPECT_EQ(StampOf("29 Feb 10:00"), (DayStamp{2, 29}));
}

}  // namespace quilo

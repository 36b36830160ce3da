#include "reports/web/web_figures.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/run.hpp"
#include "settings/report_window.hpp"
#include "support/scratch.hpp"
#include "support/settings_text.hpp"

namespace quilo {

namespace {

// Four links over the three days 28 Feb .. 02 Mar (a line of 27 Feb lies outside):
//   4:4/4  28 Feb 08:00 in   0/100    Cobbler 0.1  (its call comes first, its link last)
//   2:2/2  28 Feb 23:59 in   1000/2000 Skiff 1     (ends on 01 Mar: counts on 28 Feb)
//   1:1/1  01 Mar 05:10 out  3000/0    Tallow 4    (no session line: its session time carries over)
//   3:3/3  01 Mar 05:20 in   0/3000    Skiff 1
//   2:2/2  02 Mar 10:00 in   500/0     Other 2     (not its first call: the mailer stays Skiff 1)
const std::vector<std::string> kFourLinks = {
    "27 Feb 12:00:00 + Incoming call: 33600/ARQ/V34",
    "27 Feb 12:00:04 * 9:9/9@fidonet, using Old 1",
    "27 Feb 12:00:10 * # 9:9/9 [9000/9000] 00:00:07, avg 14 cps",
    "28 Feb 08:00:00 + Incoming call: 33600/ARQ/V34",
    "28 Feb 08:00:02 * Establishing EMSI session",
    "28 Feb 08:00:04 * 4:4/4@fidonet, using Cobbler 0.1",
    "28 Feb 08:00:10 * # 4:4/4 [0/100] 00:00:07, avg 14 cps",
    "28 Feb 23:59:50 + Incoming call: 33600/ARQ/V34",
    "28 Feb 23:59:55 * Establishing EMSI session",
    "28 Feb 23:59:56 * 2:2/2@fidonet, using Skiff 1",
    "01 Mar 00:01:00 * # 2:2/2 [1000/2000] 00:01:05, avg 46 cps",
    "01 Mar 05:09:00 + Dialing node, 1:1/1, -Unpublished-",
    "01 Mar 05:10:00 + Outgoing call: 1:1/1",
    "01 Mar 05:10:04 * 1:1/1@fidonet, using Tallow 4",
    "01 Mar 05:11:00 * # 1:1/1 [3000/0] 00:01:00, avg 50 cps",
    "01 Mar 05:20:00 + Incoming call: 33600/ARQ/V34",
    "01 Mar 05:20:02 * Establishing EMSI session",
    "01 Mar 05:20:04 * 3:3/3@fidonet, using Skiff 1",
    "01 Mar 05:21:00 * # 3:3/3 [0/3000] 00:01:00, avg 50 cps",
    "02 Mar 10:00:00 + Incoming call: 33600/ARQ/V34",
    "02 Mar 10:00:02 * Establishing EMSI session",
    "02 Mar 10:00:04 * 2:2/2@fidonet, using Other 2",
    "02 Mar 10:01:00 * # 2:2/2 [500/0] 00:00:58, avg 8 cps",
};

// The figures of a log over DAYS days that end on 02 Mar 2026.
WebFigures FiguresOf(const std::vector<std::string>& log, const std::string& days) {
  ScratchDir dir;
  WriteBytes(dir / "bt.log", CrLfLines(log));
  Settings settings = SettingsOf("LOG " + (dir / "bt.log").string() + "\nTEMP " + dir.path.string() +
                                 "\nLANGUAGE ENG\nDAYS " + days + "\n");
  RunSettings run = SettleRun(settings, "", CivilDate{2026, 3, 2});
  return GatherWebFigures(AnalyseLog(run), run, run.today);
}

}  // namespace

TEST(WebFigures, CountCallsByTheHourAndDayOfTheirStartLines) {
  WebFigures figures = FiguresOf(kFourLinks, "3");
  EXPECT_EQ(figures.firstDay, (CivilDate{2026, 2, 28}));
  EXPECT_EQ(figures.lastDay, (CivilDate{2026, 3, 2}));
  EXPECT_EQ(figures.callCount, 5);
  EXPECT_EQ(figures.linkCount, 4);
  EXPECT_EQ(figures.totals.calls, 1);
  EXPECT_EQ(figures.totals.outgoing, 1);
  EXPECT_EQ(figures.totals.incoming, 4);
  EXPECT_EQ(figures.totals.bytesIn, 4500);
  EXPECT_EQ(figures.totals.bytesOut, 5100);
  for (int hour = 0; hour < 24; ++hour) {
    SCOPED_TRACE(hour);
    long long incoming = hour == 5 || hour == 8 || hour == 10 || hour == 23 ? 1 : 0;
    EXPECT_EQ(figures.hours[hour].incoming, incoming);
    EXPECT_EQ(figures.hours[hour].outgoing, hour == 5 ? 1 : 0);
  }
  ASSERT_FALSE(figures.byWeek);
  ASSERT_EQ(figures.traffic.size(), 3u);
  const DayTraffic kDays[] = {{{2026, 2, 28}, 1000, 2100}, {{2026, 3, 1}, 3000, 3000}, {{2026, 3, 2}, 500, 0}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(figures.traffic[i].first, kDays[i].first);
    EXPECT_EQ(figures.traffic[i].bytesIn, kDays[i].bytesIn);
    EXPECT_EQ(figures.traffic[i].bytesOut, kDays[i].bytesOut);
  }
}

TEST(WebFigures, RankLinksByTrafficAndMailersByLinksKeepingTheirOrderOnTies) {
  WebFigures figures = FiguresOf(kFourLinks, "3");
  ASSERT_EQ(figures.topLinks.size(), 4u);
  const char* const kLinks[] = {"2:2/2", "1:1/1", "3:3/3", "4:4/4"};  // 1:1/1 and 3:3/3 carry 3000 each
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(figures.topLinks[i].address, kLinks[i]) << i;
  EXPECT_EQ(figures.topLinks[0].bytesIn, 1500);
  EXPECT_EQ(figures.topLinks[0].bytesOut, 2000);
  // Each link counts the mailer of its first call; Tallow's link comes before Cobbler's in address order.
  ASSERT_EQ(figures.mailers.size(), 3u);
  EXPECT_EQ(figures.mailers[0].mailer, "Skiff 1");
  EXPECT_EQ(figures.mailers[0].links, 2);
  EXPECT_EQ(figures.mailers[1].mailer, "Tallow 4");
  EXPECT_EQ(figures.mailers[2].mailer, "Cobbler 0.1");
  EXPECT_EQ(figures.mailers[2].links, 1);
}

TEST(WebFigures, TopTenAndMailersStopAtTen) {
  std::vector<std::string> log;
  for (int node = 12; node >= 1; --node) {  // equal traffic: address order decides
    std::string address = "2:5020/" + std::to_string(node);
    log.push_back("02 Mar 10:00:00 + Incoming call: 33600/ARQ/V34");
    log.push_back("02 Mar 10:00:04 * " + address + "@fidonet, using Mailer " + std::to_string(node));
    log.push_back("02 Mar 10:01:00 * # " + address + " [10/10] 00:00:58, avg 8 cps");
  }
  WebFigures figures = FiguresOf(log, "1");
  ASSERT_EQ(figures.topLinks.size(), 10u);
  EXPECT_EQ(figures.topLinks[0].address, "2:5020/1");
  EXPECT_EQ(figures.topLinks[9].address, "2:5020/10");
  ASSERT_EQ(figures.mailers.size(), 10u);
  EXPECT_EQ(figures.mailers[0].mailer, "Mailer 1");
  EXPECT_EQ(figures.mailers[9].mailer, "Mailer 10");
}

TEST(WebFigures, ALongWindowIsCountedInWeeksThatEndOnTheReportDay) {
  struct WeekCase {
    const char* days;
    std::size_t weeks;
    CivilDate oldest;  ///< the first day of the oldest week
    int oldestDays;    ///< the days of the window in the oldest week
  };
  // 64 days: nine weeks and one day; 400 days hold the stamps of 35 days twice,
  // and a stamp counts on its newer day.
  const WeekCase kCases[] = {
      {"63", 9, {2025, 12, 30}, 7}, {"64", 10, {2025, 12, 29}, 1}, {"400", 58, {2025, 1, 27}, 1}};
  std::vector<std::string> log = kFourLinks;
  log.push_back("23 Feb 12:00:00 + Incoming call: 33600/ARQ/V34");
  log.push_back("23 Feb 12:01:00 * # 8:8/8 [70000/0] 00:00:58, avg 8 cps");
  for (const WeekCase& c : kCases) {
    SCOPED_TRACE(c.days);
    WebFigures figures = FiguresOf(log, c.days);
    EXPECT_TRUE(figures.byWeek);
    ASSERT_EQ(figures.traffic.size(), c.weeks);
    EXPECT_EQ(figures.traffic.front().first, c.oldest);
    EXPECT_EQ(figures.traffic.front().days, c.oldestDays);
    EXPECT_EQ(figures.traffic[1].days, 7);
    // The run falls on the report day: its week is not over.
    EXPECT_TRUE(figures.traffic.back().running);
    EXPECT_FALSE(figures.traffic.front().running);
    EXPECT_EQ(figures.traffic.back().first, (CivilDate{2026, 2, 24}));
    EXPECT_EQ(figures.traffic.back().bytesIn, 13500);  // 24 Feb .. 02 Mar: all but the call of 23 Feb
    EXPECT_EQ(figures.traffic.back().bytesOut, 14100);
    EXPECT_EQ(figures.traffic[c.weeks - 2].first, (CivilDate{2026, 2, 17}));
    EXPECT_EQ(figures.traffic[c.weeks - 2].bytesIn, 70000);
  }
  EXPECT_FALSE(FiguresOf(kFourLinks, "62").byWeek);
  EXPECT_EQ(FiguresOf(kFourLinks, "62").traffic.size(), 62u);
}

}  // namespace quilo

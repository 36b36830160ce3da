// Whole runs whose window a period of the command line chooses (--from/--to,
// --days, --month, --week): the same reports as a run with the same DAYS and
// offset, the days that neither the log nor the store holds named, and a period
// that names no days refused before anything is touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch.hpp"

namespace quilo {

namespace fs = std::filesystem;

namespace {

// A call of its own size on each day: a window that holds a day more or less shows it.
std::vector<std::string> CallOn(const std::string& stamp, int bytes) {
  const std::string size = std::to_string(bytes);
  return {stamp + " 10:00:00 + Incoming call: 9600/ARQ", stamp + " 10:00:02 * 2:50/7, using Skiff",
          stamp + " 10:00:03 * RECV: [0001.PKT] " + size + " OK: 00:01, 100 cps",
          stamp + " 10:00:05 * # 2:50/7 [" + size + "/0] 00:00:05, avg 20 cps"};
}

// From 30 Jan to 02 Mar 2024, over the leap day; today is 02 Mar 2024.
std::string LeapLog() {
  std::vector<std::string> lines;
  const char* const kStamps[] = {"30 Jan", "31 Jan", "01 Feb", "02 Feb", "19 Feb", "25 Feb",
                                 "26 Feb", "28 Feb", "29 Feb", "01 Mar", "02 Mar"};
  int bytes = 100;
  for (const char* stamp : kStamps) {
    for (std::string& line : CallOn(stamp, bytes)) lines.push_back(std::move(line));
    bytes += 100;
  }
  return CrLfLines(lines);
}

constexpr const char* kToday = "2024-03-02";

std::string ConfigOf(long long days, bool history, bool cut) {
  return "LOG bt.log\r\nLANGUAGE ENG\r\nDAYS " + std::to_string(days) + "\r\n" +
         (history ? "HISTORY quilo.db\r\n" : "") + (cut ? "CUTLOG 2\r\n" : "");
}

std::vector<std::string> ReportsOf(const fs::path& dir) {
  std::vector<std::string> reports;
  for (int n = 1; n <= 7; ++n) reports.push_back(ReadBytes(dir / ("quilo" + std::to_string(n) + ".out")));
  return reports;
}

// A node with the leap log; `cut`: a run before has stored the log (with HISTORY) and cut it to its last days.
void MakeNode(const fs::path& dir, long long days, bool history, bool cut) {
  WriteBytes(dir / "QUILO.CFG", ConfigOf(days, history, cut));
  WriteBytes(dir / "bt.log", LeapLog());
  if (cut) {
    ASSERT_EQ(RunQuiloIn(dir, {"-q"}, kToday).status, 0);
    ASSERT_LT(ReadBytes(dir / "bt.log").size(), LeapLog().size());
  }
}

}  // namespace

TEST(Periods, APeriodReportsWhatTheSameDaysAndOffsetReport) {
  SKIP_WITHOUT_FAKETIME();
  struct PeriodCase {
    std::vector<std::string> period;
    long long days;
    std::string offset;
    bool history;
    bool cut;
    std::string warning;  ///< the period run's one line on stderr; empty: none
  };
  const PeriodCase kCases[] = {
      {{"--month", "2024-02"}, 29, "2", false, false, ""},  // the leap day, the month's boundaries
      {{"--month", "last"}, 29, "2", false, false, ""},
      {{"--month"}, 2, "0", false, false, ""},
      {{"--from", "2024-01-31", "--to", "2024-02-01"}, 2, "30", false, false, ""},
      {{"--from", "2024-02-29"}, 3, "0", false, false, ""},
      {{"--days", "3", "1"}, 3, "1", false, false, ""},
      {{"--week", "last"}, 7, "6", false, false, ""},  // Monday 19 Feb to Sunday 25 Feb
      {{"--week"}, 6, "0", false, false, ""},          // Monday 26 Feb to today, a Saturday
      // A period before the log, and one that begins before it.
      {{"--month", "2023-12"},
       31,
       "62",
       false,
       false,
       "--month 2023-12: the log (LOG bt.log) holds no line before 2024-01-30, so the window lacks the days from "
       "2023-12-01 to 2023-12-31"},
      {{"--from", "2024-01-28", "--to", "2024-01-31"},
       4,
       "31",
       false,
       false,
       "--from 2024-01-28 --to 2024-01-31: the log (LOG bt.log) holds no line before 2024-01-30, so the window "
       "lacks the days from 2024-01-28 to 2024-01-29"},
      {{"--from", "2024-01-28", "--to", "2024-01-31"},
       4,
       "31",
       true,
       false,
       "--from 2024-01-28 --to 2024-01-31: the history store (HISTORY quilo.db) holds no line before 2024-01-30, "
       "so the window lacks the days from 2024-01-28 to 2024-01-29"},
      // A month partly cut away from the log: the store still holds it.
      {{"--month", "2024-02"}, 29, "2", true, true, ""},
      {{"--month", "2024-02"},
       29,
       "2",
       false,
       true,
       "--month 2024-02: the log (LOG bt.log) holds no line before 2024-02-29, so the window lacks the days from "
       "2024-02-01 to 2024-02-28"},
  };
  for (const PeriodCase& c : kCases) {
    std::string shown;
    for (const std::string& word : c.period) shown += word + " ";
    SCOPED_TRACE(shown + (c.history ? "with HISTORY" : "") + (c.cut ? ", cut" : ""));
    ScratchDir byPeriod, byDays;
    MakeNode(byPeriod.path, 5, c.history, c.cut);  // DAYS gives way to the period
    MakeNode(byDays.path, c.days, c.history, c.cut);
    std::vector<std::string> arguments = c.period;
    arguments.insert(arguments.begin(), "-q");
    RunResult period = RunQuiloIn(byPeriod.path, arguments, kToday);
    RunResult days = RunQuiloIn(byDays.path, {"-q", c.offset}, kToday);
    ASSERT_EQ(days.status, 0) << days.err;
    EXPECT_EQ(period.err, c.warning.empty() ? "" : c.warning + "\n");
    EXPECT_EQ(period.status, c.warning.empty() ? 0 : 1);
    EXPECT_EQ(ReportsOf(byPeriod.path), ReportsOf(byDays.path));
  }
}

// --check says what the run would say of the days of a period that neither the
// log nor the store holds, touching nothing.
TEST(Periods, CheckNamesTheDaysThatTheRunLacks) {
  SKIP_WITHOUT_FAKETIME();
  struct CheckCase {
    std::vector<std::string> period;
    bool history;
    bool cut;
  };
  const CheckCase kCases[] = {
      {{"--month", "2023-12"}, false, false},                          // before the log
      {{"--from", "2024-01-28", "--to", "2024-01-31"}, false, false},  // begins before it
      {{"--from", "2024-01-28", "--to", "2024-01-31"}, true, false},   // a store yet to be made
      {{"--from", "2024-01-28", "--to", "2024-01-31"}, true, true},    // the store holds more than the log
      {{"--month", "2024-02"}, false, true},                           // partly cut away
      {{"--month", "2024-02"}, true, true},                            // the store still holds it
      {{"--days", "3"}, false, false},
  };
  for (const CheckCase& c : kCases) {
    std::string shown;
    for (const std::string& word : c.period) shown += word + " ";
    SCOPED_TRACE(shown + (c.history ? "with HISTORY" : "") + (c.cut ? ", cut" : ""));
    ScratchDir dir;
    MakeNode(dir.path, 5, c.history, c.cut);
    std::vector<std::string> check = c.period;
    check.insert(check.begin(), "--check");
    const auto before = TreeOf(dir.path);
    RunResult checked = RunQuiloIn(dir.path, check, kToday);
    EXPECT_EQ(TreeOf(dir.path), before);
    std::vector<std::string> run = c.period;
    run.insert(run.begin(), "-q");
    RunResult ran = RunQuiloIn(dir.path, run, kToday);
    EXPECT_EQ(checked.err, ran.err);
    EXPECT_EQ(checked.status, ran.status);
  }
}

// A period that names no days, or two windows at once: one line, exit 2, nothing touched.
TEST(Periods, APeriodThatNamesNoDaysTouchesNothing) {
  SKIP_WITHOUT_FAKETIME();
  struct BadCase {
    std::vector<std::string> arguments;
    std::string line;
  };
  const BadCase kCases[] = {
      {{"--from", "2024-03-01", "--to", "2024-02-01"}, "quilo: --from 2024-03-01 comes after --to 2024-02-01"},
      {{"--from", "2024-03-05"}, "quilo: --from 2024-03-05 comes after today, 2024-03-02"},
      {{"--month", "2024-13"}, "quilo: --month '2024-13' is no month: write it yyyy-mm, or last"},
      {{"--month", "2023-02-29"}, "quilo: --month '2023-02-29' is no month: write it yyyy-mm, or last"},
      {{"--month", "feb"}, "quilo: --month 'feb' is no month: write it yyyy-mm, or last"},
      {{"--week", "next"}, "quilo: --week 'next': only last follows it"},
      {{"--week", "2024-09"}, "quilo: --week '2024-09': only last follows it"},
      {{"--from", "2023-02-29"}, "quilo: --from '2023-02-29' is no day: write it yyyy-mm-dd"},
      {{"--check", "--from", "1924-03-02"},
       "quilo: --from 1924-03-02: a period of 36,526 days; at most 3,660 (ten years)"},
      {{"--days", "36525"}, "quilo: --days 36525: give the days of the window, 1 to 3660"},
      {{"--days", "0"}, "quilo: --days 0: give the days of the window, 1 to 3660"},
      {{"--to", "2024-02-01"}, "quilo: --to 2024-02-01 needs a --from"},
      {{"--month", "--week"}, "quilo: --month --week: choose one period"},
      {{"--days", "3", "--days", "4"}, "quilo: --days is given twice"},
  };
  for (const BadCase& c : kCases) {
    SCOPED_TRACE(c.line);
    ScratchDir dir;
    MakeNode(dir.path, 3, true, false);
    const auto before = TreeOf(dir.path);
    RunResult result = RunQuiloIn(dir.path, c.arguments, kToday);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.line + "\n");
    EXPECT_EQ(TreeOf(dir.path), before);
  }
  // Two windows at once, or a period for a mode without a window: the usage follows.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--month", "2024-02", "1"}, {"1", "--week"}, {"--week", "1"}, {"--from"}, {"--export", "csv", "--month"}}) {
    ScratchDir dir;
    MakeNode(dir.path, 3, false, false);
    const auto before = TreeOf(dir.path);
    RunResult result = RunQuiloIn(dir.path, arguments, kToday);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_NE(result.err.find("\nUsage: quilo"), std::string::npos) << result.err;
    EXPECT_EQ(TreeOf(dir.path), before);
  }
}

}  // namespace quilo

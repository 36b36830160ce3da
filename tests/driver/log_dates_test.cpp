#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch.hpp"
#include "text/dates.hpp"

namespace quilo {

namespace fs = std::filesystem;

// Whole runs over logs whose lines are dated by their place in the log: a log of
// more than a year, a clock set anywhere, the export, the history store.

namespace {

const std::vector<std::string> kReports = {"quilo1.out", "quilo2.out", "quilo3.out", "quilo4.out",
                                           "quilo5.out", "quilo6.out", "quilo7.out"};

// A call a day from `first` for `days` days, each line stamped with its day and
// numbered by it, so that a line lost or doubled shows.
std::string CallsOfDays(const CivilDate& first, int days) {
  std::string log;
  for (int k = 0; k < days; ++k) {
    const std::string stamp = FormatDayStamp(AddDays(first, k));
    const std::string address = "2:50/" + std::to_string(k % 7 + 1);
    const std::string bytes = std::to_string(100 + k);
    log += CrLfLines({stamp + " 10:00:00 + Incoming call: 9600/ARQ, day " + std::to_string(k),
                      stamp + " 10:00:02 * " + address + ", using Skiff 2.51",
                      stamp + " 10:00:05 * # " + address + " [" + bytes + "/0] 00:00:05, avg 20 cps", ""});
  }
  return log;
}

std::string Config(const std::string& more) { return "LOG bt.log\r\nLANGUAGE ENG\r\nTEMP tmp\r\n" + more; }

// A node's directory with its configuration and log.
struct Node {
  ScratchDir dir;
  Node(const std::string& config, const std::string& log) {
    fs::create_directory(dir / "tmp");
    WriteBytes(dir / "QUILO.CFG", Config(config));
    WriteBytes(dir / "bt.log", log);
  }
};

void ExpectSameReports(const fs::path& written, const fs::path& expected) {
  for (const std::string& name : kReports) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(ReadBytes(expected / name).empty());
    EXPECT_TRUE(ReadBytes(written / name) == ReadBytes(expected / name));
  }
}

std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines = TextLines(text, "\r\n");
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace

TEST(LogDates, TheFirstNightOfALogOfThirteenMonths) {
  SKIP_WITHOUT_FAKETIME();
  // 20 Mar 2025 to 20 Mar 2026: the stamps of the first days come again at the end.
  const std::string kLog = CallsOfDays({2025, 3, 20}, 366);
  const std::string kLast31 = kLog.substr(kLog.find("18 Feb 10:00:00"));
  const std::string kToday = kLog.substr(kLog.rfind("20 Mar 10:00:00"));
  const long long kLines = 366 * 4;

  // CUTLOG 30 keeps today and the 30 days before it, and no line of last year's same days.
  Node cut("DAYS 0\r\nCUTLOG 30\r\n", kLog);
  RunResult check = RunQuiloIn(cut.dir.path, {"--check"}, "2026-03-20");
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_NE(check.out.find("would cut bt.log to 30 days: 1,340 of 1,464 lines go\n"), std::string::npos) << check.out;
  EXPECT_EQ(kLines - 31 * 4, 1340);
  RunResult night = RunQuiloIn(cut.dir.path, {}, "2026-03-20");
  EXPECT_EQ(night.status, 0) << night.err;
  EXPECT_EQ(night.err, "");
  EXPECT_TRUE(ReadBytes(cut.dir / "bt.log") == kLast31);

  // DAYS 1 reports this year's 20 Mar alone, as a log of that day alone does.
  Node day("DAYS 1\r\n", kLog);
  Node alone("DAYS 1\r\n", kToday);
  EXPECT_EQ(RunQuiloIn(day.dir.path, {}, "2026-03-20").status, 0);
  EXPECT_EQ(RunQuiloIn(alone.dir.path, {}, "2026-03-20").status, 0);
  ExpectSameReports(day.dir.path, alone.dir.path);

  // The store files every day under its own date: after the cut, DAYS 400 from the
  // store gives what the whole log gives.
  Node stored("DAYS 400\r\nCUTLOG 30\r\nHISTORY quilo.db\r\n", kLog);
  Node whole("DAYS 400\r\n", kLog);
  RunResult first = RunQuiloIn(stored.dir.path, {}, "2026-03-20");
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_TRUE(ReadBytes(stored.dir / "bt.log") == kLast31);
  RunResult second = RunQuiloIn(stored.dir.path, {}, "2026-03-20");
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(RunQuiloIn(whole.dir.path, {}, "2026-03-20").status, 0);
  ExpectSameReports(stored.dir.path, whole.dir.path);
  // Every call once: a row of the history report per call.
  const std::string rows = ReadBytes(whole.dir / "quilo2.out");
  long long calls = 0;
  for (std::size_t at = rows.find("-10:00     "); at != std::string::npos; at = rows.find("-10:00     ", at + 1)) {
    ++calls;
  }
  EXPECT_EQ(calls, 366);
  RunResult history = RunQuiloIn(stored.dir.path, {"--history"}, "2026-03-20");
  EXPECT_EQ(history.status, 0) << history.err;
  EXPECT_NE(history.out.find("Days:  2025-03-20 to 2026-03-20, 366 days stored, 1,464 lines"), std::string::npos)
      << history.out;
}

TEST(LogDates, TheExportDatesEachCallByItsPlace) {
  SKIP_WITHOUT_FAKETIME();
  for (const char* history : {"", "HISTORY quilo.db\r\n"}) {
    SCOPED_TRACE(history);
    Node node(std::string("DAYS 2\r\n") + history, CallsOfDays({2026, 3, 19}, 2));
    RunResult result = RunQuiloIn(node.dir.path, {"--export", "csv", "2025-01-01", "2026-03-20"}, "2026-03-20");
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<std::string> rows = TextLines(result.out, "\r\n");
    ASSERT_EQ(rows.size(), 3u) << result.out;
    EXPECT_TRUE(rows[1].starts_with("2026-03-19,10:00:00,2:50/1,")) << rows[1];
    EXPECT_TRUE(rows[2].starts_with("2026-03-20,10:00:00,2:50/2,")) << rows[2];
  }
}

TEST(LogDates, AClockBehindTheMailerIsSaidOnceByEveryRun) {
  SKIP_WITHOUT_FAKETIME();
  // 01 to 20 Mar 2026; the 20 Mar call begins on line 77.
  const std::string kLog = CallsOfDays({2026, 3, 1}, 20);
  const std::string kBehind =
      "bt.log:77: the newest line's stamp 20 Mar lies after tomorrow, so it is read as "
      "2025-03-20: is the clock set back?\n";
  struct Case {
    const char* config;
    std::vector<std::string> arguments;
    const char* today;
    std::string err;  // and the status 1 when there is one
  };
  const Case kCases[] = {
      // Three days behind: a plain run's window of a week would be empty without a word.
      {"DAYS 7\r\n", {}, "2026-03-17", kBehind},
      {"DAYS 7\r\n", {"--check"}, "2026-03-17", kBehind},
      // The window's read and the cut say it once between them.
      {"DAYS 7\r\nCUTLOG 7\r\n", {}, "2026-03-17", kBehind},
      {"DAYS 7\r\nCUTLOG 7\r\n", {"--check"}, "2026-03-17", kBehind},
      // With a history store the window is read from the store: its adding says it,
      // and the cut after it does not again.
      {"DAYS 7\r\nHISTORY quilo.db\r\n", {}, "2026-03-17", kBehind},
      {"DAYS 7\r\nHISTORY quilo.db\r\nCUTLOG 7\r\n", {}, "2026-03-17", kBehind},
      {"DAYS 7\r\nHISTORY quilo.db\r\n", {"--check"}, "2026-03-17", kBehind},
      // Last year's log read in the weeks before its stamps come again: a window
      // that holds its days has nothing to say; one that misses them does.
      {"DAYS 365\r\n", {}, "2027-02-01", ""},
      {"DAYS 365\r\n", {"--check"}, "2027-02-01", ""},
      {"DAYS 365\r\nHISTORY quilo.db\r\n", {}, "2027-02-01", ""},
      {"DAYS 7\r\nHISTORY quilo.db\r\n",
       {},
       "2027-02-01",
       "bt.log:77: the newest line's stamp 20 Mar lies after tomorrow, so it is read as 2026-03-20: is the clock set "
       "back?\n"},
      {"DAYS 7\r\n",
       {},
       "2027-02-01",
       "bt.log:77: the newest line's stamp 20 Mar lies after tomorrow, so it is read as 2026-03-20: is the clock set "
       "back?\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.config) + (c.arguments.empty() ? "" : " --check") + " on " + c.today);
    Node node(c.config, kLog);
    RunResult result = RunQuiloIn(node.dir.path, c.arguments, c.today);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.err.empty() ? 0 : 1);
    // The cut keeps the log's own last week all the same.
    EXPECT_TRUE(ReadBytes(node.dir / "bt.log").ends_with(kLog.substr(kLog.find("13 Mar"))));
  }
}

TEST(LogDates, TheExportSaysAClockBehindTheMailerAsTheRunDoes) {
  SKIP_WITHOUT_FAKETIME();
  // 01 to 20 Mar 2026; the 20 Mar call begins on line 77, read as a day of the year given.
  const std::string kLog = CallsOfDays({2026, 3, 1}, 20);
  auto behind = [](const std::string& year) {
    return "bt.log:77: the newest line's stamp 20 Mar lies after tomorrow, so it is read as " + year +
           "-03-20: is the clock set back?\n";
  };
  const std::string kLastYear = behind("2025"), kThisYear = behind("2026");
  struct Case {
    std::vector<std::string> arguments;
    const char* today;
    std::string err;  // and the status 1 when there is one
  };
  const Case kCases[] = {
      {{"--export", "csv"}, "2026-03-17", kLastYear},
      {{"--export", "json", "2026-03-10"}, "2026-03-17", kLastYear},
      {{"--export", "summary"}, "2026-03-17", kLastYear},
      // Last year's log: days that hold its lines have nothing to say, a window that misses them does.
      {{"--export", "csv", "2026-03-01", "2026-03-31"}, "2027-02-01", ""},
      {{"--export", "csv"}, "2027-02-01", kThisYear},
  };
  for (const char* history : {"", "HISTORY quilo.db\r\n"}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(history) + c.arguments[0] + " " + c.arguments[1] + " on " + c.today);
      Node node(std::string("DAYS 7\r\n") + history, kLog);
      RunResult result = RunQuiloIn(node.dir.path, c.arguments, c.today);
      EXPECT_EQ(result.err, c.err);
      EXPECT_EQ(result.status, c.err.empty() ? 0 : 1);
      EXPECT_FALSE(result.out.empty());
    }
  }
}

TEST(LogDates, NoClockEmptiesTheLog) {
  SKIP_WITHOUT_FAKETIME();
  SKIP_WITHOUT_PROGRAM("zip", "zip");
  SKIP_WITHOUT_PROGRAM("unzip", "unzip");
  // 20 days of calls, 01 to 20 Mar 2026, run with the clock from two years back
  // to two years ahead: whatever it says, no line is lost, the log's last 8 days
  // stay, and only a leading run of lines leaves the log.
  const std::string kLog = CallsOfDays({2026, 3, 1}, 20);
  const std::string kLast8 = kLog.substr(kLog.find("13 Mar"));
  const char* const kConfigs[] = {
      "CUTLOG 7\r\n",
      "ARCLOG 7\r\nARC ZIP\r\nARCFILE old.zip\r\n",
      // Below ARCLOG, what the cut takes goes into the archive too.
      "CUTLOG 7\r\nARCLOG 14\r\nARC ZIP\r\nARCFILE old.zip\r\n",
  };
  const int kOffsets[] = {-730, -366, -365, -40, -16, -2, 0, 1, 8, 40, 365, 730};
  for (const char* config : kConfigs) {
    for (int offset : kOffsets) {
      const std::string today = FormatIsoDate(AddDays({2026, 3, 20}, offset));
      SCOPED_TRACE(std::string(config) + " on " + today);
      Node node(std::string("DAYS 0\r\n") + config, kLog);
      RunResult result = RunQuiloIn(node.dir.path, {}, today);
      EXPECT_TRUE(result.status == 0 || result.status == 1) << result.err;
      const std::string log = ReadBytes(node.dir / "bt.log");
      EXPECT_TRUE(kLog.ends_with(log));
      EXPECT_TRUE(log.ends_with(kLast8)) << log.substr(0, 40);
      const bool archiving = std::string_view(config).find("ARCLOG") != std::string_view::npos;
      if (archiving) {
        const std::string archived = RunProgramIn(node.dir.path, {"unzip", "-p", "old.zip"}).out;
        EXPECT_TRUE(archived + log == kLog);
      }
      // A clock behind the log's newest line says so, naming the line.
      if (offset <= -2 && offset >= -63) {
        EXPECT_NE(result.err.find("bt.log:77: the newest line's stamp 20 Mar lies after tomorrow"), std::string::npos)
            << result.err;
      }
    }
  }
  // On the log's own day the cut takes the lines older than 7 days, into the archive with ARCLOG 14.
  Node node(std::string("DAYS 0\r\n") + kConfigs[2], kLog);
  RunResult check = RunQuiloIn(node.dir.path, {"--check"}, "2026-03-20");
  EXPECT_EQ(check.err,
            "QUILO.CFG:5: CUTLOG 7 is below ARCLOG 14: the lines older than 7 days leave the log, all of them into "
            "the archive\n");
  EXPECT_NE(check.out.find("would cut bt.log to 7 days: 48 of 80 lines go, into the archive\n"
                           "would archive 48 lines into old.zip as 20260320.log with "),
            std::string::npos)
      << check.out;
  EXPECT_EQ(RunQuiloIn(node.dir.path, {}, "2026-03-20").status, 1);
  EXPECT_EQ(ReadBytes(node.dir / "bt.log"), kLast8);
  EXPECT_EQ(SortedLines(RunProgramIn(node.dir.path, {"unzip", "-p", "old.zip"}).out),
            SortedLines(kLog.substr(0, kLog.find("13 Mar"))));
}

TEST(LogDates, AClockSetBackForNightsFilesEveryLineOnceUnderItsOwnDate) {
  SKIP_WITHOUT_FAKETIME();
  // The mailer writes a day a night, 11 to 20 Mar; for the nights of 13 to 15 Mar
  // the clock of the runs is a month behind. The store and the cut go on by the log.
  const std::string kLog = CallsOfDays({2026, 3, 11}, 10);
  Node node("DAYS 10\r\nCUTLOG 3\r\nHISTORY quilo.db\r\n", "");
  for (int night = 0; night < 10; ++night) {
    const CivilDate day = AddDays({2026, 3, 11}, night);
    const std::string through = FormatDayStamp(AddDays(day, 1));
    const std::size_t end = night == 9 ? kLog.size() : kLog.find(through + " 10:00:00");
    const std::string log = ReadBytes(node.dir / "bt.log");
    WriteBytes(node.dir / "bt.log", log + kLog.substr(kLog.find(FormatDayStamp(day) + " 10:00:00"),
                                                      end - kLog.find(FormatDayStamp(day) + " 10:00:00")));
    const bool behind = night >= 2 && night <= 4;
    SCOPED_TRACE(FormatIsoDate(day) + (behind ? ", the clock a month behind" : ""));
    RunResult result = RunQuiloIn(node.dir.path, {}, FormatIsoDate(behind ? AddDays(day, -31) : day));
    EXPECT_EQ(result.status, behind ? 1 : 0) << result.err;
  }
  EXPECT_TRUE(ReadBytes(node.dir / "bt.log") == kLog.substr(kLog.find("17 Mar 10:00:00")));
  Node whole("DAYS 10\r\n", kLog);
  EXPECT_EQ(RunQuiloIn(whole.dir.path, {}, "2026-03-20").status, 0);
  ExpectSameReports(node.dir.path, whole.dir.path);
  RunResult history = RunQuiloIn(node.dir.path, {"--history"}, "2026-03-20");
  EXPECT_NE(history.out.find("Days:  2026-03-11 to 2026-03-20, 10 days stored, 40 lines"), std::string::npos)
      << history.out;
}

}  // namespace quilo

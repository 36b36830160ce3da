#include "maintenance/log_cutting.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "maintenance/log_maintenance.hpp"
#include "maintenance/log_sorting.hpp"
#include "support/scratch.hpp"
#include "support/settings_text.hpp"

namespace quilo {

namespace fs = std::filesystem;

namespace {

// Matches whole lines only: the added line feed in front lets the first line of the output match
// as well, while a last line without a line feed does not count.
bool Printed(const RunResult& result, std::string_view line) {
  return ("\n" + result.out).find("\n" + std::string(line) + "\n") != std::string::npos;
}

// Lines of one day, numbered so that a lost or doubled one shows.
std::string DayOfLines(std::string_view stamp, int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += std::string(stamp) + " 10:00:00  BINKD 2:5020/" + std::to_string(i) + " line " + std::to_string(i) +
            " of a long day in the life of a busy mailer\r\n";
  }
  return text;
}

}  // namespace

// A fraction is rounded rather than cut off: 0.6 gives 1 and 0.4 gives 0. The half in 2.5 gives 2,
// so rounding halves upwards would fail here, just as plain truncation would fail on 0.6.
TEST(MaintenanceDays, OnlyAPositiveLeadingNumberSwitchesAStageOn) {
  // Through the reading of QUILO.CFG, for both settings that remove lines.
  struct DaysCase {
    const char* setting;
    long long days;
  };
  const DaysCase kCases[] = {
      {"", 0},  {"0", 0},  {" 0 ", 0},    {"00", 0},  {"0.4", 0}, {"-3", 0},  {"seven", 0},
      {"7", 7}, {" 7", 7}, {"7 days", 7}, {"0.6", 1}, {"2.5", 2}, {"30", 30},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.setting);
    // One text sets both, so a difference between the readings of CUTLOG and ARCLOG shows in the
    // same case.
    Settings settings = SettingsOf(std::string("CUTLOG ") + c.setting + "\nARCLOG " + c.setting + "\n");
    EXPECT_EQ(settings.cutLog.value, c.days);
    EXPECT_EQ(settings.arcLog.value, c.days);
  }
}

TEST(CutLog, SwitchedOffSettingsLeaveTheLogAlone) {
  SKIP_WITHOUT_FAKETIME();
  const std::string kLog = CrLfLines({"01 Jan 10:00:00 very old", "20 Mar 10:00:00 today"});
  for (const char* cutLog : {"CUTLOG 0\r\n", "CUTLOG  0 \r\n", "CUTLOG\r\n", "CUTLOG -3\r\n", ""}) {
    SCOPED_TRACE(cutLog);
    ScratchDir dir;
    WriteBytes(dir / "QUILO.CFG", std::string("LOG bt.log\r\nDAYS 1\r\n") + cutLog);
    WriteBytes(dir / "bt.log", kLog);
    RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
    // Its lines hold no call: the run warns so.
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out.find("Cutting"), std::string::npos);
    EXPECT_EQ(result.out.find("archiving"), std::string::npos);
    EXPECT_EQ(ReadBytes(dir / "bt.log"), kLog);
  }
}

TEST(CutLog, RemovesOnlyTheLeadingOldLinesAfterTheHead) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nTEMP tmp\r\nDAYS 0\r\nCUTLOG 7\r\n");
  fs::create_directory(dir / "tmp");
  WriteBytes(dir / "bt.log",
             CrLfLines({"no day stamp before the first one", "", "01 Jan 10:00:00 new year", "12 Mar 23:59:59 old", "",
                        "31 Feb 10:00:00 no such day goes with 12 Mar", "13 Mar 00:00:01 first kept", "",
                        "13 mar 10:00 lower case goes with 13 Mar", "1 Mar 10:00 one digit goes with 13 Mar",
                        "20 Mar 12:00:00 today", "21 Mar 10:00 tomorrow", "05 Feb 10:00 old again",
                        " 14 Mar indented goes with 05 Feb", "14 Mar 10:00 kept again",
                        "29 Feb 10:00 the leap day of 2024 goes with 15 Mar"}) +
                 "15 Mar 10:00 line end in LF\n16 Mar 10:00 no line end");
  RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
  // the clock's warning below
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_TRUE(result.out.ends_with("\nCutting logfile...\n")) << result.out;
  EXPECT_EQ(result.err, "bt.log:13: kept 2 old lines that follow newer ones: the stamps go back here\n");
  // The head before the first dated line stays where it is; of the rest only the
  // old lines up to the first kept one go, and every line after that one stays.
  // Kept lines keep their own line ends, and the unfinished last line stays unfinished.
  EXPECT_EQ(ReadBytes(dir / "bt.log"),
            CrLfLines({"no day stamp before the first one", "", "13 Mar 00:00:01 first kept", "",
                       "13 mar 10:00 lower case goes with 13 Mar", "1 Mar 10:00 one digit goes with 13 Mar",
                       "20 Mar 12:00:00 today", "21 Mar 10:00 tomorrow", "05 Feb 10:00 old again",
                       " 14 Mar indented goes with 05 Feb", "14 Mar 10:00 kept again",
                       "29 Feb 10:00 the leap day of 2024 goes with 15 Mar"}) +
                "15 Mar 10:00 line end in LF\n16 Mar 10:00 no line end");
  EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});
}

TEST(CutLog, AStampIsDatedByTheLinesAfterIt) {
  SKIP_WITHOUT_FAKETIME();
  struct YearCase {
    const char* today;
    const char* cutLog;
    std::vector<std::string> log;
    std::vector<std::string> kept;
    int status =
        0;  // 1: the dates look wrong (a stamp after tomorrow, old lines after newer ones), and the run warns so
  };
  const YearCase kCases[] = {
      // In January, December's lines are last year's and go when they are old.
      {"2026-01-02",
       "7",
       {"20 Nov 10:00 a", "26 Dec 10:00 b", "31 Dec 10:00 c", "02 Jan 10:00 d"},
       {"26 Dec 10:00 b", "31 Dec 10:00 c", "02 Jan 10:00 d"}},
      {"2026-01-05",
       "3",
       {"10 Feb 10:00 a", "30 Nov 10:00 b", "31 Dec 10:00 c", "02 Jan 10:00 d", "05 Jan 10:00 e"},
       {"02 Jan 10:00 d", "05 Jan 10:00 e"}},
      // A mailer whose clock runs ahead writes days after tomorrow: the newest is
      // read as last year's, and the log's own last CUTLOG + 1 days stay.
      {"2025-12-31",
       "1",
       {"30 Dec 10:00 a", "31 Dec 23:59 b", "01 Jan 00:00 c", "02 Jan 00:00 d"},
       {"01 Jan 00:00 c", "02 Jan 00:00 d"},
       1},
      {"2026-03-20", "1", {"10 Mar 10:00 a", "27 Mar 10:00 b a week ahead"}, {"27 Mar 10:00 b a week ahead"}, 1},
      {"2026-03-20", "1", {"10 Mar 10:00 a", "28 Mar 10:00 b a year back"}, {"28 Mar 10:00 b a year back"}, 1},
      // A step back of up to kStepBack days keeps the year; a longer one is a pause of the mailer.
      {"2026-03-20",
       "7",
       {"10 Mar 10:00 a", "20 Mar 10:00 b", "01 Mar 10:00 c back", "20 Mar 10:00 d"},
       {"20 Mar 10:00 b", "01 Mar 10:00 c back", "20 Mar 10:00 d"},
       1},
      {"2026-03-20", "7", {"10 Mar 10:00 a", "10 Jun 10:00 b a year back", "20 Mar 10:00 c"}, {"20 Mar 10:00 c"}},
      // Two logs joined, the second beginning weeks before the first ends: only the old head goes.
      {"2026-03-10",
       "30",
       {"01 Feb 10:00 a", "05 Feb 10:00 b", "20 Feb 10:00 c", "28 Feb 10:00 d", "10 Feb 10:00 e, the second log",
        "20 Feb 10:00 f", "10 Mar 10:00 g"},
       {"20 Feb 10:00 c", "28 Feb 10:00 d", "10 Feb 10:00 e, the second log", "20 Feb 10:00 f", "10 Mar 10:00 g"}},
      // A log of one line, and one of one stamp under a clock months ahead, keep their last days.
      {"2026-03-20", "7", {"05 Mar 10:00 the only line"}, {"05 Mar 10:00 the only line"}},
      {"2027-01-03",
       "1",
       {"20 Mar 10:00 a", "20 Mar 10:00 b", "20 Mar 10:00 c"},
       {"20 Mar 10:00 a", "20 Mar 10:00 b", "20 Mar 10:00 c"}},
      // 29 Feb is the leap day of a leap year that fits.
      {"2028-03-07",
       "7",
       {"28 Feb 10:00 a", "29 Feb 10:00 b", "01 Mar 10:00 c"},
       {"28 Feb 10:00 a", "29 Feb 10:00 b", "01 Mar 10:00 c"}},
      {"2028-03-17", "7", {"28 Feb 10:00 a", "29 Feb 10:00 b", "17 Mar 10:00 c"}, {"17 Mar 10:00 c"}},
      {"2027-03-01",
       "400",
       {"28 Feb 10:00 a", "29 Feb 10:00 b from 2024", "01 Mar 10:00 c"},
       {"28 Feb 10:00 a", "29 Feb 10:00 b from 2024", "01 Mar 10:00 c"}},
      {"2027-03-01",
       "1200",
       {"29 Feb 10:00 b from 2024", "01 Mar 10:00 c"},
       {"29 Feb 10:00 b from 2024", "01 Mar 10:00 c"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.today + std::string(" ") + c.log.back());
    ScratchDir dir;
    // No report window: its lines, which hold no call, would add a warning.
    WriteBytes(dir / "QUILO.CFG", std::string("LOG bt.log\r\nDAYS 0\r\nCUTLOG ") + c.cutLog + "\r\n");
    WriteBytes(dir / "bt.log", CrLfLines(c.log));
    RunResult result = RunQuiloIn(dir.path, {}, c.today);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(ReadBytes(dir / "bt.log"), c.kept.empty() ? "" : CrLfLines(c.kept));
  }
}

// Without a dated line the run must refuse with status 255 rather than treat the whole log as old
// or as new.
TEST(CutLog, ALogWithoutADatedLineIsLeftAlone) {
  SKIP_WITHOUT_FAKETIME();
  // Another mailer's lines, or ISO dates: nothing tells old lines from new.
  const std::string kLogs[] = {
      CrLfLines({"+ 24 Dec 10:17:01 [4711] session with 2:5020/1", "- 24 Dec 10:17:05 [4711] done"}),
      CrLfLines({"2026-03-01 10:17:01 old", "2026-03-20 10:17:01 new"}) + "2026-03-20 10:17:02 unfini",
      CrLfLines({"", "header only"}),
  };
  // The refusal must not depend on the number of days or on the stage. The archiving case needs no
  // check for zip, because the one expected message leaves no room for a complaint about a missing
  // archiver.
  const char* kConfigs[] = {"CUTLOG 400\r\n", "CUTLOG 1\r\n", "ARCLOG 30\r\nARC ZIP\r\nARCFILE old.zip\r\n"};
  for (const std::string& log : kLogs) {
    for (const char* config : kConfigs) {
      SCOPED_TRACE(log + config);
      ScratchDir dir;
      WriteBytes(dir / "QUILO.CFG", std::string("LOG bt.log\r\nTEMP tmp\r\nDAYS 1\r\n") + config);
      fs::create_directory(dir / "tmp");
      WriteBytes(dir / "bt.log", log);
      RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
      EXPECT_EQ(result.status, 255);
      EXPECT_EQ(result.err, "bt.log: no dated line: is LOG the mailer's log?\n");
      EXPECT_EQ(ReadBytes(dir / "bt.log"), log);
      EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});
      EXPECT_FALSE(fs::exists(dir / "old.zip"));
    }
  }
}

TEST(CutLog, ALogAheadOfTheClockKeepsItsLastDays) {
  SKIP_WITHOUT_FAKETIME();
  // The log's newest days lie after today: the clock was set back by two or by seven days,
  // and the log is read as last year's; its own last CUTLOG + 1 days stay.
  const std::string kMonth = DayOfLines("01 Mar", 3) + DayOfLines("10 Mar", 3) + DayOfLines("18 Mar", 3);
  struct ClockCase {
    const char* today;
    std::string log;
    const char* config;
    std::string kept;
    const char* warning;
  };
  const ClockCase kCases[] = {
      {"2026-03-16", kMonth + DayOfLines("19 Mar", 100), "CUTLOG 30\r\n", kMonth + DayOfLines("19 Mar", 100),
       "bt.log:10: the newest line's stamp 19 Mar lies after tomorrow, so it is read as 2025-03-19: is the clock set "
       "back?\n"},
      {"2026-03-11", kMonth + DayOfLines("19 Mar", 2), "CUTLOG 3\r\n",
       DayOfLines("18 Mar", 3) + DayOfLines("19 Mar", 2),
       "bt.log:10: the newest line's stamp 19 Mar lies after tomorrow, so it is read as 2025-03-19: is the clock set "
       "back?\n"},
      {"2026-03-05", kMonth, "CUTLOG 30\r\n", kMonth,
       "bt.log:7: the newest line's stamp 18 Mar lies after tomorrow, so it is read as 2025-03-18: is the clock set "
       "back?\n"},
      // A log of nothing but days ahead of the clock.
      {"2026-03-16", DayOfLines("18 Mar", 2) + DayOfLines("19 Mar", 1), "CUTLOG 1\r\n",
       DayOfLines("18 Mar", 2) + DayOfLines("19 Mar", 1),
       "bt.log:3: the newest line's stamp 19 Mar lies after tomorrow, so it is read as 2025-03-19: is the clock set "
       "back?\n"},
      {"2026-03-16", kMonth, "ARCLOG 1\r\nARC ZIP\r\nARCFILE old.zip\r\n", DayOfLines("18 Mar", 3),
       "bt.log:7: the newest line's stamp 18 Mar lies after tomorrow, so it is read as 2025-03-18: is the clock set "
       "back?\n"},
      {"2026-03-16", kMonth, "CUTLOG 10\r\nARCLOG 1\r\nARC ZIP\r\nARCFILE old.zip\r\n", DayOfLines("18 Mar", 3),
       "bt.log:7: the newest line's stamp 18 Mar lies after tomorrow, so it is read as 2025-03-18: is the clock set "
       "back?\n"},
      // A line dated after tomorrow by a step back (the clock ran ahead, then was put right).
      {"2026-03-16", DayOfLines("10 Mar", 2) + DayOfLines("20 Mar", 2) + DayOfLines("17 Mar", 1), "CUTLOG 3\r\n",
       DayOfLines("20 Mar", 2) + DayOfLines("17 Mar", 1),
       "bt.log:3: the newest line is dated 2026-03-20, after tomorrow, and the stamps after it go back: is the clock "
       "set back?\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.today) + " " + c.config);
    ScratchDir dir;
    WriteBytes(dir / "QUILO.CFG", std::string("LOG bt.log\r\nTEMP tmp\r\nDAYS 1\r\n") + c.config);
    fs::create_directory(dir / "tmp");
    WriteBytes(dir / "bt.log", c.log);
    RunResult result = RunQuiloIn(dir.path, {}, c.today);
    if (std::string_view(c.config).find("ZIP") != std::string_view::npos && result.status != 0 &&
        !MissingProgram("zip", "zip").empty()) {
      continue;  // archiving needs an archiver to hand the old lines to
    }
    // the clock's warning below
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(ReadBytes(dir / "bt.log"), c.kept);
    EXPECT_EQ(result.err, c.warning);
  }
}

TEST(CutLog, AnEmptyLogStaysEmptyAndAnOldLogKeepsItsLastDays) {
  SKIP_WITHOUT_FAKETIME();
  // A node without calls for weeks: its log's last CUTLOG + 1 days stay.
  for (const std::string& log : {std::string(), CrLfLines({"01 Mar 10:00 a", "", "02 Mar 10:00 b"})}) {
    ScratchDir dir;
    WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nDAYS 1\r\nCUTLOG 7\r\n");
    WriteBytes(dir / "bt.log", log);
    RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(Printed(result, "Cutting logfile..."));
    EXPECT_TRUE(fs::exists(dir / "bt.log"));
    EXPECT_EQ(ReadBytes(dir / "bt.log"), log);
  }
}

TEST(CutLog, TheNewLogKeepsTheLinkThePermissionsAndTheOwner) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  fs::create_directory(dir / "mailer");
  WriteBytes(dir / "mailer" / "binkd.log", CrLfLines({"01 Mar 10:00 old", "20 Mar 10:00 new"}));
  ASSERT_EQ(chmod((dir / "mailer" / "binkd.log").c_str(), 0640), 0);
  bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown((dir / "mailer" / "binkd.log").c_str(), 1234, 2345), 0);
  }
  fs::create_symlink("mailer/binkd.log", dir / "bt.log");
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nDAYS 1\r\nCUTLOG 7\r\n");

  RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
  // Its lines hold no call: the run warns so.
  EXPECT_EQ(result.status, 1) << result.err;
  ASSERT_TRUE(fs::is_symlink(dir / "bt.log"));
  EXPECT_EQ(fs::read_symlink(dir / "bt.log"), "mailer/binkd.log");
  EXPECT_EQ(ReadBytes(dir / "mailer" / "binkd.log"), CrLfLines({"20 Mar 10:00 new"}));
  EXPECT_EQ(DirectoryEntries(dir / "mailer"), std::vector<std::string>{"binkd.log"});
  struct stat info {};
  ASSERT_EQ(stat((dir / "mailer" / "binkd.log").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(info.st_uid, 1234u);
    EXPECT_EQ(info.st_gid, 2345u);
  }
}

TEST(CutLog, TempOnAnotherFilesystemStillReplacesTheLog) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  std::string pattern = "/dev/shm/quilo-test-XXXXXX";
  if (!fs::is_directory("/dev/shm") || mkdtemp(pattern.data()) == nullptr) GTEST_SKIP() << "no /dev/shm";
  struct Removed {
    fs::path path;
    ~Removed() { fs::remove_all(path); }
  } temp{pattern};
  struct stat logSide {
  }, tempSide{};
  ASSERT_EQ(stat(dir.path.c_str(), &logSide), 0);
  ASSERT_EQ(stat(temp.path.c_str(), &tempSide), 0);
  if (logSide.st_dev == tempSide.st_dev) GTEST_SKIP() << "/dev/shm lies on the same filesystem";

  std::string reportsOff;
  for (int report = 1; report <= 7; ++report) reportsOff += "OUTSTAT" + std::to_string(report) + " OFF\r\n";
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nDAYS 1\r\nCUTLOG 2\r\nTEMP " + temp.path.string() + "\r\n" + reportsOff);
  WriteBytes(dir / "bt.log", CrLfLines({"17 Mar 10:00 old", "18 Mar 10:00 kept", "", "20 Mar 10:00 kept"}));
  ASSERT_EQ(chmod((dir / "bt.log").c_str(), 0604), 0);
  RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
  // Its lines hold no call: the run warns so.
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(ReadBytes(dir / "bt.log"), CrLfLines({"18 Mar 10:00 kept", "", "20 Mar 10:00 kept"}));
  EXPECT_EQ(DirectoryEntries(dir.path), (std::vector<std::string>{"QUILO.CFG", "bt.log"}));
  EXPECT_EQ(DirectoryEntries(temp.path), std::vector<std::string>{});
  struct stat info {};
  ASSERT_EQ(stat((dir / "bt.log").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
}

TEST(CutLog, LinesAppendedWhileCuttingAreAllKept) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nTEMP tmp\r\nDAYS 1\r\nCUTLOG 1\r\n");
  fs::create_directory(dir / "tmp");
  const std::string kOld = DayOfLines("10 Mar", 20000);
  const std::string kKept = DayOfLines("19 Mar", 30000);
  WriteBytes(dir / "bt.log", kOld + kKept);

  // The mailer opens the log, appends one line and closes it again, all through the run.
  std::atomic<bool> done{false};
  std::atomic<int> appended{0};
  std::atomic<int> missing{0};
  std::thread mailer([&] {
    const std::string path = (dir / "bt.log").string();
    while (!done) {
      std::string line = "20 Mar 12:00:00  BINKD appended " + std::to_string(appended + 1) + "\r\n";
      // Close-on-exec: a run started meanwhile would inherit it and hold the log open for good.
      int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      if (fd < 0) {
        ++missing;
        continue;
      }
      if (write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) ++appended;
      close(fd);
      usleep(50);
    }
  });
  // Today's first line is in the log before the run reads it: the window then
  // holds a line, which the warning below counts on.
  while (appended == 0 && missing == 0) std::this_thread::yield();
  RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
  done = true;
  mailer.join();
  // Its lines hold no call: the run warns so.
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(missing, 0);  // the log has its name at every moment

  std::string log = ReadBytes(dir / "bt.log");
  ASSERT_TRUE(log.starts_with(kKept));
  std::multiset<std::string> lines;
  std::size_t start = kKept.size();
  while (start < log.size()) {
    std::size_t end = log.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    lines.insert(log.substr(start, end - start));
    start = end + 2;
  }
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(appended));
  for (int i = 1; i <= appended; ++i) {
    ASSERT_EQ(lines.count("20 Mar 12:00:00  BINKD appended " + std::to_string(i)), 1u) << i;
  }
}

// Both parts exceed the limit of 64 KiB: the old lines come to about 175 KB and the kept ones to
// about 350 KB. So the write fails whether the old lines go to a file for archiving or the kept
// ones to the new log.
TEST(CutLog, AFullDiskLeavesTheLogAsItWas) {
  SKIP_WITHOUT_FAKETIME();
  // The file size limit stands for a full disk: a write beyond it fails.
  const std::string kLog = DayOfLines("10 Mar", 2000) + DayOfLines("19 Mar", 4000);
  for (const char* config : {"CUTLOG 1\r\n", "ARCLOG 1\r\nARC ZIP\r\nARCFILE old.zip\r\n"}) {
    SCOPED_TRACE(config);
    ScratchDir dir;
    WriteBytes(dir / "QUILO.CFG", std::string("LOG bt.log\r\nTEMP tmp\r\nDAYS 1\r\n") + config);
    fs::create_directory(dir / "tmp");
    WriteBytes(dir / "bt.log", kLog);

    RunResult result = RunQuiloWithFileSizeLimit(dir.path, 64 * 1024, "2026-03-20");

    EXPECT_EQ(result.status, 255);
    // The first letter tells the CUTLOG case from the ARCLOG case, which announces a different
    // step before it fails.
    EXPECT_TRUE(Printed(result, config[0] == 'C' ? "Cutting logfile..." : "Creating temp file for archiving..."));
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(ReadBytes(dir / "bt.log"), kLog);
    EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});
  }
}

// Nothing in this log is old, since 19 Mar is within one day of 20 Mar. The new log is written in
// full all the same, and about 350 KB do not fit into 64 KB.
TEST(CutLog, ATempDirectoryWithoutRoomLeavesTheLogAsItWas) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  fs::create_directory(dir / "tmp");
  if (mount("tmpfs", (dir / "tmp").c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs";
  // Declared after dir and so destroyed before it: the mount is gone when the scratch directory is
  // removed.
  struct Unmounted {
    fs::path path;
    ~Unmounted() { umount(path.c_str()); }
  } mounted{dir / "tmp"};
  const std::string kLog = DayOfLines("19 Mar", 4000);
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nTEMP tmp\r\nDAYS 1\r\nCUTLOG 1\r\n");
  WriteBytes(dir / "bt.log", kLog);
  RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
  EXPECT_EQ(result.status, 255);
  EXPECT_TRUE(Printed(result, "Cutting logfile..."));
  EXPECT_NE(result.err.find("No space left on device"), std::string::npos) << result.err;
  EXPECT_EQ(ReadBytes(dir / "bt.log"), kLog);
  EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});
}

TEST(CutLog, ALogInAReadOnlyDirectoryStaysAsItWas) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  fs::create_directory(dir / "tmp");
  fs::create_directory(dir / "logs");
  if (mount("tmpfs", (dir / "logs").c_str(), "tmpfs", 0, "size=1m") != 0) GTEST_SKIP() << "cannot mount a tmpfs";
  struct Unmounted {
    fs::path path;
    ~Unmounted() { umount(path.c_str()); }
  } mounted{dir / "logs"};
  const std::string kLog = DayOfLines("10 Mar", 20) + DayOfLines("19 Mar", 20);
  WriteBytes(dir / "logs" / "bt.log", kLog);
  // Root writes through permission bits, so only a read-only mount makes the directory unwritable.
  ASSERT_EQ(mount(nullptr, (dir / "logs").c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  WriteBytes(dir / "QUILO.CFG", "LOG logs/bt.log\r\nTEMP tmp\r\nDAYS 1\r\nCUTLOG 1\r\n");
  // The new log goes beside the old one: refused before anything is touched, by --check as by the run.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--check"}, {}}) {
    RunResult result = RunQuiloIn(dir.path, arguments, "2026-03-20");
    EXPECT_EQ(result.status, 255);
    EXPECT_FALSE(Printed(result, "Cutting logfile..."));
    EXPECT_EQ(result.err,
              "QUILO.CFG:1: LOG logs/bt.log: the directory logs is on a read-only filesystem: mount it read-write, "
              "or name another place\n");
  }
  EXPECT_EQ(ReadBytes(dir / "logs" / "bt.log"), kLog);
  EXPECT_EQ(DirectoryEntries(dir / "logs"), std::vector<std::string>{"bt.log"});
  EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});
}

TEST(PlanMaintenance, CountsWhatTheCutAndTheArchivingDo) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  const std::string kHead = CrLfLines({"a head line before the first stamp"});
  const std::string kCut = DayOfLines("01 Mar", 4) + DayOfLines("05 Mar", 3);
  const std::string kArchived = DayOfLines("15 Mar", 2);
  const std::string kKept = DayOfLines("19 Mar", 5) + DayOfLines("21 Mar", 1);
  WriteBytes(dir / "bt.log", kHead + kCut + kArchived + kKept);
  fs::create_directory(dir / "tmp");
  fs::create_directory(dir / "bin");
  // An archiver that fails keeps the old lines in the dated file, where they can be counted.
  WriteBytes(dir / "bin" / "arj", "#!/bin/sh\nexit 3\n");
  fs::permissions(dir / "bin" / "arj", fs::perms::owner_all);
  WriteBytes(
      dir / "QUILO.CFG",
      "LOG bt.log\r\nTEMP tmp\r\nDAYS 1\r\nCUTLOG 10\r\nARCLOG 3\r\nARC ARJ\r\nARCPATH bin\r\nARCFILE old.arj\r\n");

  MaintenanceSettings settings{
      (dir / "bt.log").string(), (dir / "tmp").string() + "\\", 10,        3, ArchiverKind::kArj,
      (dir / "bin").string(),    (dir / "old.arj").string(),    "20260320"};
  MaintenancePlan plan = PlanMaintenance(settings, CivilDate{2026, 3, 20});
  EXPECT_TRUE(plan.cut);
  EXPECT_TRUE(plan.archive);
  EXPECT_EQ(plan.lines, 16);
  EXPECT_EQ(plan.cutLines, 7);
  EXPECT_EQ(plan.archivedLines, 9);  // with ARCLOG on, the cut's lines go into the archive too
  EXPECT_EQ(plan.keptLines, 7);
  EXPECT_EQ(plan.warnings, std::vector<std::string>{});
  EXPECT_FALSE(plan.noDatedLine);
  EXPECT_EQ(plan.datedFile, settings.temp + "20260320.log");
  EXPECT_EQ(plan.archiveFile, settings.arcFile);
  EXPECT_TRUE(plan.archiverKnown);
  EXPECT_EQ(plan.archiverProgram, (dir / "bin" / "arj").string());
  EXPECT_EQ(plan.archiverLookedAt,
            (std::vector<std::string>{(dir / "bin" / "arj.exe").string(), (dir / "bin" / "arj").string()}));
  EXPECT_EQ(ReadBytes(dir / "bt.log"), kHead + kCut + kArchived + kKept);  // the plan touched nothing
  EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});

  RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(ReadBytes(dir / "bt.log"), kHead + kKept);
  EXPECT_EQ(ReadBytes(dir / "tmp" / "20260320.log"), kCut + kArchived);

  // A log without a day stamp: nothing would go, and maintenance refuses it.
  WriteBytes(dir / "bt.log", CrLfLines({"+ 24 Dec 10:17:01 [4711] another mailer's line"}));
  plan = PlanMaintenance(settings, CivilDate{2026, 3, 20});
  EXPECT_TRUE(plan.noDatedLine);
  EXPECT_EQ(plan.cutLines + plan.archivedLines, 0);
  EXPECT_EQ(plan.keptLines, 1);
}

}  // namespace quilo

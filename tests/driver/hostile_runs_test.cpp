// Whole runs on logs, names and files that no mailer or sysop means to give:
// each ends cleanly, with the defined result or one error line and status 255,
// and a failed run leaves the log as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/call_lines.hpp"
#include "support/scratch.hpp"

namespace quilo {

namespace fs = std::filesystem;

namespace {

const std::string kLog = IncomingCallLines("01 Mar", "2:50/7", 1, 100);

int ErrorLines(const RunResult& result) {
  return static_cast<int>(std::count(result.err.begin(), result.err.end(), '\n'));
}

// The run failed with one error line, before or after the banner, and left the log alone.
void ExpectCleanFailure(const RunResult& result, const fs::path& log, const std::string& content) {
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(ErrorLines(result), 1) << result.err;
  EXPECT_EQ(ReadBytes(log), content);
}

std::vector<std::string> Reports() {
  return {"quilo1.out", "quilo2.out", "quilo3.out", "quilo4.out", "quilo5.out", "quilo6.out", "quilo7.out"};
}

}  // namespace

TEST(HostileRun, ANameWithANulByteFailsBeforeAnyFileIsTouched) {
  SKIP_WITHOUT_FAKETIME();
  const char* const kSettings[] = {"LOG", "TEMP", "OUTSTAT1", "OUTSTAT7", "ALLSTAT", "ARCFILE", "ARCPATH"};
  for (const char* keyword : kSettings) {
    SCOPED_TRACE(keyword);
    ScratchDir dir;
    std::string config =
        "LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 3\r\nCUTLOG 1\r\nARCLOG 1\r\nARC ZIP\r\nARCFILE old.zip\r\n";
    // "bt.log" is what the host would open if the name were cut at the NUL
    config += std::string(keyword) + " bt.log" + std::string(1, '\0') + "x\r\n";
    WriteBytes(dir / "QUILO.CFG", config);
    WriteBytes(dir / "bt.log", kLog);
    RunResult result = RunQuiloIn(dir.path, {}, "2026-03-09");
    ExpectCleanFailure(result, dir / "bt.log", kLog);
    EXPECT_EQ(result.err, "QUILO.CFG:8: a NUL byte: QUILO.CFG is no text file of settings\n");
    EXPECT_EQ(DirectoryEntries(dir.path), (std::vector<std::string>{"QUILO.CFG", "bt.log"}));
  }
}

TEST(HostileRun, TempAndLogNamesWithBlanksAndDotDotWork) {
  SKIP_WITHOUT_FAKETIME();
  struct NameCase {
    const char* log;
    const char* temp;
  };
  const NameCase kCases[] = {
      {"my logs\\bt.log", "my tmp"},
      {"sub\\..\\my logs\\bt.log", "sub\\..\\my tmp\\"},
      {"./my logs/bt.log", "my tmp/"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.log);
    ScratchDir dir;
    fs::create_directories(dir / "my logs");
    fs::create_directory(dir / "my tmp");
    fs::create_directory(dir / "sub");
    WriteBytes(dir / "QUILO.CFG",
               std::string("LOG ") + c.log + "\r\nTEMP " + c.temp + "\r\nLANGUAGE ENG\r\nDAYS 3\r\n");
    WriteBytes(dir / "my logs" / "bt.log", kLog);
    RunResult result = RunQuiloIn(dir.path, {});
    EXPECT_EQ(result.status, 0) << result.err;
    for (const std::string& report : Reports()) EXPECT_TRUE(fs::exists(dir / report)) << report;
    EXPECT_NE(ReadBytes(dir / "quilo1.out").find("2:50/7"), std::string::npos);
    EXPECT_EQ(DirectoryEntries(dir / "my tmp"), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes(dir / "my logs" / "bt.log"), kLog);
  }
}

TEST(HostileRun, NamesIntoMissingDirectories) {
  SKIP_WITHOUT_FAKETIME();
  // A log in a directory that does not exist is a missing log.
  ScratchDir logDir;
  WriteBytes(logDir / "QUILO.CFG", "LOG nowhere\\bt.log\r\nDAYS 3\r\n");
  RunResult missingLog = RunQuiloIn(logDir.path, {});
  EXPECT_EQ(missingLog.status, 255);
  EXPECT_EQ(missingLog.err, "QUILO.CFG:1: Cannot read the log (LOG nowhere/bt.log): no such file\n");
  EXPECT_EQ(DirectoryEntries(logDir.path), std::vector<std::string>{"QUILO.CFG"});

  // TEMP in a directory that does not exist is refused before anything is touched.
  ScratchDir tempDir;
  WriteBytes(tempDir / "QUILO.CFG", "LOG bt.log\r\nTEMP nowhere\\tmp\r\nDAYS 3\r\nCUTLOG 1\r\n");
  WriteBytes(tempDir / "bt.log", kLog);
  RunResult missingTemp = RunQuiloIn(tempDir.path, {});
  ExpectCleanFailure(missingTemp, tempDir / "bt.log", kLog);
  EXPECT_EQ(missingTemp.err, "QUILO.CFG:2: TEMP nowhere/tmp: the directory nowhere/tmp does not exist: create it\n");
  EXPECT_EQ(DirectoryEntries(tempDir.path), (std::vector<std::string>{"QUILO.CFG", "bt.log"}));
}

TEST(HostileRun, AReportNamedAfterADirectoryOrAFifoFailsWithOneLine) {
  SKIP_WITHOUT_FAKETIME();
  struct ReportCase {
    const char* setting;
    bool fifo;
    const char* error;
  };
  const ReportCase kCases[] = {
      {"OUTSTAT4 reports", false, "QUILO.CFG:5: OUTSTAT4 reports: it is a directory: name a file\n"},
      {"ALLSTAT reports", false, "QUILO.CFG:5: ALLSTAT reports: it is a directory: name a file\n"},
      // no reader: no wait
      {"OUTSTAT2 reports", true, "Writing report 2 (OUTSTAT2 reports): No such device or address\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.setting);
    ScratchDir dir;
    if (c.fifo) {
      ASSERT_EQ(mkfifo((dir / "reports").c_str(), 0644), 0);
    } else {
      fs::create_directory(dir / "reports");
    }
    WriteBytes(dir / "QUILO.CFG",
               std::string("LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 3\r\nCUTLOG 1\r\n") + c.setting + "\r\n");
    WriteBytes(dir / "bt.log", kLog);
    RunResult result = RunQuiloIn(dir.path, {}, "2026-03-09");
    ExpectCleanFailure(result, dir / "bt.log", kLog);
    EXPECT_EQ(result.err, c.error);
    if (!c.fifo) {
      EXPECT_EQ(DirectoryEntries(dir / "reports"), std::vector<std::string>{});
    }
  }
}

TEST(HostileRun, ALogThatIsADirectoryOrAFifoIsNoLogFile) {
  SKIP_WITHOUT_FAKETIME();
  for (bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "fifo" : "directory");
    ScratchDir dir;
    if (fifo) {
      ASSERT_EQ(mkfifo((dir / "bt.log").c_str(), 0644), 0);
    } else {
      fs::create_directory(dir / "bt.log");
    }
    WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nDAYS 3\r\nCUTLOG 1\r\nARCLOG 1\r\nARC ZIP\r\nARCFILE old.zip\r\n");
    RunResult result = RunQuiloIn(dir.path, {});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.err, std::string("QUILO.CFG:1: Cannot read the log (LOG bt.log): ") +
                              (fifo ? "it is no regular file" : "it is a directory") + "\n");
    EXPECT_EQ(DirectoryEntries(dir.path), (std::vector<std::string>{"QUILO.CFG", "bt.log"}));
  }
}

// Lines that end in CR alone make a log of one line: the run and --check say so once, with
// the form named, and the night ends with a warning; a CR inside a line of the other forms does not.
TEST(HostileRun, ALogOfLinesEndedByCrAloneIsNamedOnce) {
  SKIP_WITHOUT_FAKETIME();
  auto withEnds = [](std::string_view end) {
    std::string log;
    for (const std::string& line : TextLines(kLog, "\r\n")) log += line + std::string(end);
    return log;
  };
  struct EndCase {
    const char* form;
    std::string log;
    bool named;
  };
  const EndCase kCases[] = {
      {"CR", withEnds("\r"), true},
      {"CR, the last line without", withEnds("\r").substr(0, withEnds("\r").size() - 1), true},
      {"CR LF", withEnds("\r\n"), false},
      {"LF", withEnds("\n"), false},
      {"CR LF and a CR in a line", "01 Mar 09:00:00 - a\rb\r\n" + withEnds("\r\n"), false},
  };
  const std::string kWarning =
      "bt.log: its lines end in CR alone, not in CR LF or LF, so it reads as one line: "
      "convert its line ends\n";
  for (const EndCase& c : kCases) {
    SCOPED_TRACE(c.form);
    ScratchDir dir;
    WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 3\r\n");
    WriteBytes(dir / "bt.log", c.log);
    RunResult run = RunQuiloIn(dir.path, {"-q"});
    EXPECT_EQ(run.status, c.named ? 1 : 0);
    EXPECT_EQ(run.err, c.named ? kWarning : "");
    RunResult check = RunQuiloIn(dir.path, {"--check"});
    EXPECT_EQ(check.status, c.named ? 1 : 0);
    EXPECT_EQ(check.err, c.named ? kWarning : "");
    EXPECT_EQ(ReadBytes(dir / "bt.log"), c.log);
  }
}

TEST(HostileRun, NulBytesAndEveryOtherByteInLinesPassThroughWhole) {
  SKIP_WITHOUT_FAKETIME();
  std::string odd;
  for (int c = 0; c < 32; ++c) {
    if (c != '\n' && c != '\r') odd += static_cast<char>(c);
  }
  odd += "\x7f\xf0\xf1\xfe\xff";
  const std::string sysop = std::string("A") + '\0' + "B\xff";
  const std::string log = CrLfLines({
      "28 Feb 09:00:00 " + odd,
      "01 Mar 10:00:00 + Incoming call: 9600/ARQ",
      "01 Mar 10:00:01 * Sysop: " + sysop + ", 7-095",
      "01 Mar 10:00:02 * 2:50/7, using Skiff" + odd,
      "01 Mar 10:00:03 " + odd + " * RECV: [" + odd + "] 100 OK: 00:01, 100 cps",
      "01 Mar 10:00:05 * # 2:50/7 [100/0] 00:00:05, avg 20 cps",
      std::string("02 Mar 10:00:00 ") + '\0',
  });
  ScratchDir dir;
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 3\r\nCUTLOG 2\r\n");
  WriteBytes(dir / "bt.log", log);
  RunResult result = RunQuiloIn(dir.path, {});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadBytes(dir / "bt.log"), log);  // cutting kept every line of the three days
  // The reports show the control bytes of the lines as "?" (see ControlBytesFromTheLog...).
  EXPECT_NE(ReadBytes(dir / "quilo6.out").find(" A?B\xff   "), std::string::npos);
  EXPECT_NE(ReadBytes(dir / "quilo1.out").find("2:50/7"), std::string::npos);
}

TEST(HostileRun, AFileSizeLimitIsAWriteError) {
  SKIP_WITHOUT_FAKETIME();
  // Every line of the log is in the window, so the copy of the window that the
  // call browser reads outgrows the limit.
  std::string log;
  for (int i = 0; i < 2000; ++i) log += "02 Mar 10:00:00 - Rescanning outbound, nothing to send this time\r\n";
  ScratchDir dir;
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nTEMP tmp\r\nDAYS 3\r\nCUTLOG 1\r\nVIEWER ON\r\n");
  fs::create_directory(dir / "tmp");
  WriteBytes(dir / "bt.log", log);

  // the signal's default action would end the run without a word: the program ignores it
  RunResult result = RunQuiloWithFileSizeLimit(dir.path, 64 * 1024);
  ExpectCleanFailure(result, dir / "bt.log", log);
  EXPECT_EQ(result.err, "Keeping the window's lines in TEMP (tmp): File too large\n");
}

// A report that cannot be written whole (the disk full, here a file size limit)
// leaves last night's report as it was, and nothing of its own beside it. The
// reports are written side by side, yet the failure said is the first in their
// writing order (4 before 5), whatever failed first on the workers.
TEST(HostileRun, AReportThatCannotBeWrittenWholeLeavesTheOldOne) {
  SKIP_WITHOUT_FAKETIME();
  // One call with 3,000 files: report 4 outgrows the limit, the window file does not.
  std::vector<std::string> lines = {"02 Mar 10:00:00 + Incoming call: 9600/ARQ",
                                    "02 Mar 10:00:02 * 2:50/7, using Skiff"};
  for (int i = 0; i < 3000; ++i) {
    lines.push_back("02 Mar 10:00:03 * RECV: [F" + std::to_string(10000 + i) + ".ZIP] 100 OK: 00:01, 100 cps");
  }
  lines.push_back("02 Mar 10:00:05 * # 2:50/7 [300000/0] 00:00:05, avg 20 cps");
  const std::string log = CrLfLines(lines);
  ASSERT_LT(log.size(), 200u * 1024);
  for (const char* threads : {"THREADS 1\r\n", "THREADS 4\r\n", "THREADS 4\r\nOUTSTAT5 /dev/full\r\n"}) {
    SCOPED_TRACE(threads);
    ScratchDir dir;
    WriteBytes(dir / "QUILO.CFG", std::string("LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 3\r\n") + threads);
    WriteBytes(dir / "bt.log", log);
    for (const std::string& report : Reports()) WriteBytes(dir / report, "last night's " + report + "\r\n");
    RunResult result = RunQuiloWithFileSizeLimit(dir.path, 200 * 1024);
    ExpectCleanFailure(result, dir / "bt.log", log);
    EXPECT_EQ(result.err, "Writing report 4 (OUTSTAT4 quilo4.out): File too large\n");
    // Written before it or beside it, but put in place only with the whole set.
    for (const std::string& report : Reports()) EXPECT_EQ(ReadBytes(dir / report), "last night's " + report + "\r\n");
    for (const std::string& entry : DirectoryEntries(dir.path))
      EXPECT_NE(entry.front(), '.') << entry;  // no new file left
  }
}

TEST(HostileRun, ByteCountsBeyondTheRangeHoldAtItsEnd) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  std::string log;
  for (const char* time : {"10:00", "11:00"}) {
    log +=
        CrLfLines({std::string("01 Mar ") + time + ":00 + Incoming call: 9600/ARQ",
                   std::string("01 Mar ") + time + ":02 * 2:50/7, using Skiff",
                   std::string("01 Mar ") + time + ":05 * # 2:50/7 [99999999999999999999999/0] 00:00:05, avg 20 cps"});
  }
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 3\r\n");
  WriteBytes(dir / "bt.log", log);
  RunResult result = RunQuiloIn(dir.path, {});
  EXPECT_EQ(result.status, 0) << result.err;
  // each call's count is held at 9.2e18 when read, the link's sum at the largest 64-bit number;
  // both are written in petabytes, in their cells
  EXPECT_NE(ReadBytes(dir / "quilo2.out").find("\xb3 8,171.2 PB\xb3"), std::string::npos);
  EXPECT_NE(ReadBytes(dir / "quilo1.out").find("\xb3 8,192.0 PB\xb3"), std::string::npos);
}

// An escape sequence in a sysop's name or a mailer's, a control byte in a file
// name: the reports, the joined report and the page show each of those bytes as
// "?", while the reports' own mark of an aborted session and their line ends stay.
TEST(HostileRun, ControlBytesFromTheLogAreShownAsQuestionMarks) {
  SKIP_WITHOUT_FAKETIME();
  const std::string log = CrLfLines({
      "02 Mar 09:05:33 + Outgoing call: 1:234/5",
      "02 Mar 09:05:36 * Sysop: Evil\x1b]0;pwned\x07 Name, 7-095\x1b[2J",
      "02 Mar 09:05:37 * 1:234/5@fidonet, using Skiff\x1b[31m 2.0\x7f",
      "02 Mar 09:05:37 * Protocol: DirZap,",
      "02 Mar 09:06:10 * RECV: [FILE\x01\tA.ZIP] 409600 OK: 00:33, 12412 cps",
      "02 Mar 09:06:11 - Session aborted",
      "02 Mar 09:06:11 * # 1:234/5 [409600/0] 00:00:36, avg 12412 cps",
  });
  ScratchDir dir;
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 1\r\nALLSTAT all.out\r\nHTMLSTAT page.htm\r\n");
  WriteBytes(dir / "bt.log", log);
  RunResult result = RunQuiloIn(dir.path, {});
  ASSERT_EQ(result.status, 0) << result.err;
  std::vector<std::string> written = Reports();
  written.push_back("all.out");
  for (const std::string& name : written) {
    SCOPED_TRACE(name);
    std::string text = ReadBytes(dir / name);
    for (std::size_t i = 0; i < text.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      bool lineEnd = (c == '\r' && text[i + 1] == '\n') || (c == '\n' && i > 0 && text[i - 1] == '\r');
      if ((c < 0x20 || c == 0x7f) && !lineEnd && c != 0x10) ADD_FAILURE() << "byte " << int(c) << " at " << i;
    }
  }
  EXPECT_NE(ReadBytes(dir / "quilo6.out").find("Evil?]0;pwned? Name"), std::string::npos);
  EXPECT_NE(ReadBytes(dir / "quilo6.out").find("7-095?[2J"), std::string::npos);
  EXPECT_NE(ReadBytes(dir / "quilo7.out").find("Skiff?[31m 2.0?"), std::string::npos);
  EXPECT_NE(ReadBytes(dir / "quilo4.out").find("FILE??A.ZIP"), std::string::npos);
  // The mark of the aborted session, in the legend and in the call's row.
  const std::string history = ReadBytes(dir / "quilo2.out");
  EXPECT_EQ(std::count(history.begin(), history.end(), '\x10'), 2) << history;
  const std::string page = ReadBytes(dir / "page.htm");
  EXPECT_NE(page.find("Evil?]0;pwned? Name"), std::string::npos);
  EXPECT_NE(page.find("Skiff?[31m 2.0?"), std::string::npos);  // the mailer chart and report 7
  EXPECT_EQ(page.find("\u2190]0;"), std::string::npos);        // no escape drawn as its glyph
  EXPECT_EQ(ReadBytes(dir / "bt.log"), log);
}

// A console line shows a control byte of a name as "?": here of a program that
// keeps the log open, named in the maintenance's refusal.
TEST(HostileRun, ConsoleLinesShowControlBytesAsQuestionMarks) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  const std::string logName = "bt.log";
  WriteBytes(dir / "QUILO.CFG", "LOG " + logName + "\r\nLANGUAGE ENG\r\nDAYS 1\r\nCUTLOG 9\r\n");
  const std::string kTwoWeeks = kLog + CrLfLines({"20 Mar 10:00:00 - the mailer goes on"});
  WriteBytes(dir / logName, kTwoWeeks);
  // The daemon says through a pipe that it holds the log and has its name: the
  // run starts only then, however slowly a loaded machine lets it get there.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t daemon = fork();
  ASSERT_GE(daemon, 0);
  if (daemon == 0) {
    close(ready[0]);
    int fd = open((dir / logName).c_str(), O_WRONLY | O_APPEND);
    prctl(PR_SET_NAME, "mail\x1b]0;x\x07", 0, 0, 0);
    if (fd < 0 || write(ready[1], "r", 1) != 1) _exit(1);
    for (;;) pause();  // until the test kills it
  }
  close(ready[1]);
  char said = 0;
  ASSERT_EQ(read(ready[0], &said, 1), 1);
  close(ready[0]);
  // On 20 Mar CUTLOG 9 has the lines of 01 Mar to cut, so the keeping writer stops the cut.
  RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
  kill(daemon, SIGKILL);
  waitpid(daemon, nullptr, 0);
  EXPECT_EQ(result.status, 75);  // busy: the daemon keeps the log open
  EXPECT_NE(result.err.find("(mail?]0;x?)"), std::string::npos) << result.err;
  for (const std::string& text : {result.out, result.err}) {
    EXPECT_EQ(std::count_if(text.begin(), text.end(),
                            [](char c) { return c != '\n' && (static_cast<unsigned char>(c) < 0x20 || c == 0x7f); }),
              0);
  }
  EXPECT_EQ(ReadBytes(dir / logName), kTwoWeeks);
}

}  // namespace quilo

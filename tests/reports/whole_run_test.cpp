#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/scratch.hpp"

namespace quilo {

namespace {

// Its english and russian folders each hold a log and the reports expected from it, under the
// names the run gives them.
const std::filesystem::path kFixtures = std::filesystem::path(QUILO_FIXTURES) / "reports";

// Compares a written file with its expected text line by line, so that a failure names the line.
void ExpectSameFile(const std::filesystem::path& written, const std::filesystem::path& expected) {
  SCOPED_TRACE(written.filename().string());
  std::string actual = ReadBytes(written);
  std::string wanted = ReadBytes(expected);
  // Were both texts empty, the loop below would compare nothing and pass. A failed ASSERT leaves
  // only this helper, so a caller's loop goes on to its next file.
  ASSERT_FALSE(wanted.empty());
  std::size_t a = 0;
  std::size_t w = 0;
  // Runs until both texts are used up, so surplus lines in either one fail. Only equal lines let
  // it go on, which keeps a and w equal.
  for (int line = 1; a < actual.size() || w < wanted.size(); ++line) {
    std::size_t aEnd = std::min(actual.find('\n', a), actual.size());
    std::size_t wEnd = std::min(wanted.find('\n', w), wanted.size());
    // The piece includes its line feed, so a lost final line end fails too: "b" does not match
    // "b\r\n".
    ASSERT_EQ(actual.substr(a, aEnd + 1 - a), wanted.substr(w, wEnd + 1 - w)) << "line " << line;
    a = aEnd + 1;
    w = wEnd + 1;
  }
}

}  // namespace

TEST(WholeRun, EnglishLogGivesEveryReportAndTheJoinedOne) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  std::filesystem::copy_file(kFixtures / "english" / "english.log", dir / "english.log");
  WriteBytes(dir / "QUILO.CFG",
             "LOG english.log\r\nLANGUAGE ENG\r\nDAYS 2\r\nALLSTAT allstat.out\r\nCUTLOG 0\r\nARCLOG 0\r\n");
  RunResult result = RunQuiloIn(dir.path, {});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> kReports = {"allstat.out", "quilo1.out", "quilo2.out", "quilo3.out",
                                             "quilo4.out",  "quilo5.out", "quilo6.out", "quilo7.out"};
  for (const std::string& name : kReports) ExpectSameFile(dir / name, kFixtures / "english" / name);
  // The listing is in byte order, capitals before small letters.
  EXPECT_EQ(DirectoryEntries(dir.path),
            (std::vector<std::string>{"QUILO.CFG", "allstat.out", "english.log", "quilo1.out", "quilo2.out",
                                      "quilo3.out", "quilo4.out", "quilo5.out", "quilo6.out", "quilo7.out"}));
}

TEST(WholeRun, RussianLogWithScratchDirectoryDatedAndSwitchedOffReports) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  std::filesystem::copy_file(kFixtures / "russian" / "russian.log", dir / "russian.log");
  std::filesystem::create_directory(dir / "tmp");
  WriteBytes(dir / "QUILO.CFG",
             "LOG russian.log\r\nDAYS 2\r\nTEMP tmp\r\nOUTSTAT5 date\r\nOUTSTAT7 Off\r\nALLSTAT all.txt\r\n");
  RunResult result = RunQuiloIn(dir.path, {});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> kReports = {"20260302.ou5", "all.txt",    "quilo1.out", "quilo2.out",
                                             "quilo3.out",   "quilo4.out", "quilo6.out"};
  for (const std::string& name : kReports) ExpectSameFile(dir / name, kFixtures / "russian" / name);
  EXPECT_EQ(DirectoryEntries(dir.path),
            (std::vector<std::string>{"20260302.ou5", "QUILO.CFG", "all.txt", "quilo1.out", "quilo2.out", "quilo3.out",
                                      "quilo4.out", "quilo6.out", "russian.log", "tmp"}));  // no file 7
  EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});
}

// A call start, a station line and a bare day stamp (the last line without its end): the short
// lines keep the station keyword of the line before them as word 5, and the cut after it finds
// nothing. The one call has no other line, so it is an open call of the empty address, in both
// wordings alike.
TEST(WholeRun, AThreeLineLogOfCutShortLinesGivesTheReportsOfItsOneEmptyCall) {
  SKIP_WITHOUT_FAKETIME();
  for (const char* language : {"ENG", "RUS"}) {
    SCOPED_TRACE(language);
    const std::string log = std::string(language) == "ENG" ? "english.log" : "russian.log";
    ScratchDir dir;
    std::filesystem::copy_file(kFixtures / "three_lines" / log, dir / "bt.log");
    WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nLANGUAGE " + std::string(language) + "\r\nDAYS 3\r\n");
    RunResult result = RunQuiloIn(dir.path, {});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    for (int report = 1; report <= 7; ++report) {
      const std::string name = "quilo" + std::to_string(report) + ".out";
      ExpectSameFile(dir / name, kFixtures / "three_lines" / name);
    }
  }
}

TEST(WholeRun, EveryReportOffLeavesSevenEmptyLinesInTheJoinedFile) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  WriteBytes(dir / "bt.log", "01 Feb 10:00:00 + Incoming call: 33600/ARQ/V34\r\n");  // outside the window
  // Report 1 gets the digit 1 instead of off. The listing below has neither a file 1 nor
  // quilo1.out, so the digit must switch it off too.
  std::string config = "LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 2\r\nALLSTAT joined\r\nOUTSTAT1 1\r\n";
  for (int n = 2; n <= 7; ++n) config += "OUTSTAT" + std::to_string(n) + " off\r\n";
  WriteBytes(dir / "QUILO.CFG", config);
  RunResult result = RunQuiloIn(dir.path, {});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadBytes(dir / "joined"), CrLfLines({"", "", "", "", "", "", ""}));
  EXPECT_EQ(DirectoryEntries(dir.path), (std::vector<std::string>{"QUILO.CFG", "bt.log", "joined"}));
}

TEST(WholeRun, ASwitchedOffReportLeavesAUsersFileOfItsDigitAlone) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  std::filesystem::copy_file(kFixtures / "english" / "english.log", dir / "english.log");
  WriteBytes(dir / "3", "the sysop's own file\r\n");
  WriteBytes(dir / "QUILO.CFG", "LOG english.log\r\nLANGUAGE ENG\r\nDAYS 2\r\nOUTSTAT3 OFF\r\nALLSTAT all\r\n");
  RunResult result = RunQuiloIn(dir.path, {});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadBytes(dir / "3"), "the sysop's own file\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "quilo3.out"));
  // The joined file has the empty line of report 3 between the history and the files list.
  std::string joined = ReadBytes(dir / "all");
  std::string history = ReadBytes(kFixtures / "english" / "quilo2.out");
  std::string files = ReadBytes(kFixtures / "english" / "quilo4.out");
  // The first line end closes the history and the second is all that report 3 gives.
  EXPECT_NE(joined.find(history + "\r\n\r\n" + files + "\r\n"), std::string::npos);
}

// A report on a device is written there, and the night goes on to ALLSTAT and the cut; the
// device keeps nothing to read back, so the report's part of ALLSTAT is its empty line alone.
TEST(WholeRun, AReportOnADeviceHasOnlyItsEmptyLineInTheJoinedFile) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  std::filesystem::copy_file(kFixtures / "english" / "english.log", dir / "english.log");
  WriteBytes(dir / "QUILO.CFG",
             "LOG english.log\r\nLANGUAGE ENG\r\nDAYS 2\r\nOUTSTAT3 /dev/null\r\nALLSTAT all\r\nCUTLOG 1\r\n");
  RunResult result = RunQuiloIn(dir.path, {});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  std::string joined;
  for (int report = 1; report <= 7; ++report) {
    if (report != 3) joined += ReadBytes(kFixtures / "english" / ("quilo" + std::to_string(report) + ".out"));
    joined += "\r\n";
  }
  EXPECT_EQ(ReadBytes(dir / "all"), joined);
  EXPECT_LT(ReadBytes(dir / "english.log").size(), ReadBytes(kFixtures / "english" / "english.log").size());
  EXPECT_EQ(DirectoryEntries(dir.path),
            (std::vector<std::string>{"QUILO.CFG", "all", "english.log", "quilo1.out", "quilo2.out", "quilo4.out",
                                      "quilo5.out", "quilo6.out", "quilo7.out"}));
}

TEST(WholeRun, LeavesTempAsItFoundIt) {
  SKIP_WITHOUT_FAKETIME();
  // Files of the names that scratch files once had are the user's: the run neither changes nor removes them.
  const std::vector<std::string> kUsersFiles = {"1.tmp", "1.lnk", "2.lnk", "1.nei", "3.ari", "quilo.cal"};
  // With an empty TEMP the directory examined is the run's own, where the reports appear as well.
  for (const char* temp : {"tmp", ""}) {
    SCOPED_TRACE(temp);
    ScratchDir dir;
    std::filesystem::path tempDir = dir.path;
    if (*temp != '\0') tempDir = dir / temp;
    std::filesystem::create_directories(tempDir);
    for (const std::string& name : kUsersFiles) WriteBytes(tempDir / name, "mine: " + name + "\r\n");
    std::filesystem::copy_file(kFixtures / "english" / "english.log", dir / "english.log");
    WriteBytes(dir / "QUILO.CFG", "LOG english.log\r\nLANGUAGE ENG\r\nDAYS 2\r\nTEMP " + std::string(temp) + "\r\n");
    // Taken after the log and QUILO.CFG are written, since with an empty TEMP they are part of
    // this listing.
    std::vector<std::string> before = DirectoryEntries(tempDir);
    RunResult result = RunQuiloIn(dir.path, {});
    ASSERT_EQ(result.status, 0) << result.err;
    ExpectSameFile(dir / "quilo4.out", kFixtures / "english" / "quilo4.out");
    std::vector<std::string> after = DirectoryEntries(tempDir);
    // Only the new reports are dropped. The user's quilo.cal does not end in .out, so its loss
    // would still show.
    if (*temp == '\0')
      std::erase_if(after, [](const std::string& name) { return name.starts_with("quilo") && name.ends_with(".out"); });
    EXPECT_EQ(after, before);
    for (const std::string& name : kUsersFiles) EXPECT_EQ(ReadBytes(tempDir / name), "mine: " + name + "\r\n");
  }
}

// The failed dials in either wording give one report: busy, no answer, no
// carrier, no dial tone, a dial that an incoming call cut short, an aborted
// session, a "no answer" past midnight (on its dial's day), and a second
// "busy" and a "no dial tone" that follow no open dial (redials that the mailer
// wrote no dial line for: no row has more failures than dials). OUTSTAT8 is off
// unless named, and empty names quilo8.out; the site shows the report too.
TEST(WholeRun, FailedDialsInBothWordingsGiveTheFailedCallsReport) {
  SKIP_WITHOUT_FAKETIME();
  for (const char* language : {"ENG", "RUS"}) {
    SCOPED_TRACE(language);
    const std::string log = std::string(language) == "ENG" ? "english.log" : "russian.log";
    ScratchDir dir;
    std::filesystem::copy_file(kFixtures / "failed_calls" / log, dir / "bt.log");
    WriteBytes(dir / "QUILO.CFG",
               "LOG bt.log\r\nLANGUAGE " + std::string(language) + "\r\nDAYS 2\r\nOUTSTAT8\r\nHTMLSTAT index.htm\r\n");
    RunResult result = RunQuiloIn(dir.path, {});
    ASSERT_EQ(result.status, 0) << result.err;
    ExpectSameFile(dir / "quilo8.out", kFixtures / "failed_calls" / "quilo8.out");
    const std::string index = ReadBytes(dir / "index.htm");
    EXPECT_NE(index.find("<section class=\"report\" id=\"report-8\">"), std::string::npos);
    EXPECT_NE(index.find("2:5020/3</a><td>02 Mar<td>3<td>2<td>0<td>0<td>1"), std::string::npos) << index;
    // A link's page shows its own rows only; 2:5020/2 never connected, so it has no page.
    const std::string page = ReadBytes(dir / "index" / "2-5020-1.html");
    EXPECT_NE(page.find("<h2 id=\"failed-calls\">"), std::string::npos);
    // Its own address is not among the cells.
    EXPECT_NE(page.find("<table class=r8-own>"), std::string::npos) << page;
    EXPECT_NE(page.find("<tr><td>02 Mar<td>1<td>0<td>0<td>0<td>"
                        "0<td>0<td>1<td>01 Mar 01:05"),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("2:5020/3<td>"), std::string::npos);
    EXPECT_EQ(page.find("2:5020/2<td>"), std::string::npos);
  }
}

// The reports, the failed calls, ALLSTAT and a site in a directory of its own
// from a night before are written side by side on several threads: every file
// is that of one thread, byte for byte.
TEST(WholeRun, OutputsWrittenSideBySideAreThoseOfOneThread) {
  SKIP_WITHOUT_FAKETIME();
  std::map<std::string, std::string> oneThread;
  for (const char* threads : {"1", "4"}) {
    SCOPED_TRACE(threads);
    ScratchDir dir;
    std::filesystem::copy_file(kFixtures / "failed_calls" / "english.log", dir / "bt.log");
    // The first night, of one day, makes the site's directory; the second, of two, writes into it.
    for (const char* days : {"1", "2"}) {
      WriteBytes(dir / "QUILO.CFG", std::string("LOG bt.log\r\nLANGUAGE ENG\r\nDAYS ") + days +
                                        "\r\nOUTSTAT8\r\nALLSTAT all.out\r\nHTMLSTAT index.htm\r\nTHREADS " + threads +
                                        "\r\n");
      RunResult result = RunQuiloIn(dir.path, {"-q"});
      ASSERT_EQ(result.status, 0) << result.err;
    }
    std::map<std::string, std::string> tree;  // every file's bytes, by its path
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path)) {
      if (entry.is_regular_file() && entry.path().filename() != "QUILO.CFG")
        tree[std::filesystem::relative(entry.path(), dir.path).string()] = ReadBytes(entry.path());
    }
    EXPECT_TRUE(tree.count("all.out") == 1 && tree.count("quilo8.out") == 1 && tree.count("index/quilo.css") == 1);
    if (oneThread.empty()) {
      oneThread = std::move(tree);
    } else {
      EXPECT_TRUE(tree == oneThread);
    }
  }
}

// Without an OUTSTAT8 line, or with OFF, there is no failed calls' report; DATE dates it.
TEST(WholeRun, TheFailedCallsReportIsOffUnlessNamed) {
  SKIP_WITHOUT_FAKETIME();
  const struct {
    const char* line;
    std::vector<std::string> files;
  } kCases[] = {
      {"", {}},
      {"OUTSTAT8 off\r\n", {}},
      {"OUTSTAT8 DATE\r\n", {"20260302.ou8"}},
      {"OUTSTAT8 failed.txt\r\n", {"failed.txt"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    ScratchDir dir;
    std::filesystem::copy_file(kFixtures / "failed_calls" / "english.log", dir / "bt.log");
    WriteBytes(dir / "QUILO.CFG",
               "LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 2\r\nOUTSTAT1 OFF\r\nOUTSTAT2 OFF\r\n"
               "OUTSTAT3 OFF\r\nOUTSTAT4 OFF\r\nOUTSTAT5 OFF\r\nOUTSTAT6 OFF\r\nOUTSTAT7 OFF\r\n" +
                   std::string(c.line));
    RunResult result = RunQuiloIn(dir.path, {});
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<std::string> expected = {"QUILO.CFG", "bt.log"};
    expected.insert(expected.end(), c.files.begin(), c.files.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(DirectoryEntries(dir.path), expected);
    for (const std::string& name : c.files) ExpectSameFile(dir / name, kFixtures / "failed_calls" / "quilo8.out");
  }
}

}  // namespace quilo

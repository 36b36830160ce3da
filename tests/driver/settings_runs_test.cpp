// Whole runs over the mistakes a sysop makes in QUILO.CFG and on the command
// line: each is named on stderr, a refusal touches nothing, a warning changes
// no output file, and --check says what a run would do without doing it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "settings/command_line.hpp"
#include "support/scratch.hpp"

namespace quilo {

namespace fs = std::filesystem;

namespace {

// Eight lines: three of 28 February, four of 1 March and one of 2 March. The counts expected
// below, such as "3 of 8 lines go", rest on this split, so a line added here changes them.
const std::string kLog = CrLfLines({
    "28 Feb 10:00:00 + Incoming call: 9600/ARQ",
    "28 Feb 10:00:02 * 2:50/7, using Skiff",
    "28 Feb 10:00:05 * # 2:50/7 [100/0] 00:00:05, avg 20 cps",
    "01 Mar 10:00:00 + Incoming call: 9600/ARQ",
    "01 Mar 10:00:02 * 2:50/7, using Skiff",
    "01 Mar 10:00:03 * RECV: [0001.PKT] 100 OK: 00:01, 100 cps",
    "01 Mar 10:00:05 * # 2:50/7 [100/0] 00:00:05, avg 20 cps",
    "02 Mar 09:00:00 - the mailer goes on",
});

const std::string kSound = "LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 3\r\nALLSTAT all.out\r\n";

// Counts line ends, so text after the last newline is not counted as a line.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// A node's directory with the log, QUILO.CFG and the reports of an earlier run.
struct Node {
  // The seven reports get a text that no run writes, so TreeOf shows a report that was replaced
  // even when the new one would have been in order.
  explicit Node(const std::string& config) {
    WriteBytes(dir / "QUILO.CFG", config);
    WriteBytes(dir / "bt.log", kLog);
    for (int n = 1; n <= 7; ++n) WriteBytes(dir / ("quilo" + std::to_string(n) + ".out"), "last night's report\r\n");
    fs::create_directory(dir / "bin");
  }
  // A stand-in archiver that takes the file it is given, or fails with the status.
  void Archiver(const std::string& name, int status) const {
    // With status 0 the script answers the listing command "l" with an empty list; for other
    // commands the loop leaves the last argument in "last" and deletes that file, as an archiver
    // does that moves it into the archive. With another status it fails on every command, listing
    // included, with a word on stderr.
    WriteBytes(dir / "bin" / name,
               status == 0 ? "#!/bin/sh\ncase \"$1\" in l) exit 0;; esac\nfor last; do :; done\nrm \"$last\"\n"
                           : "#!/bin/sh\necho broken >&2\nexit " + std::to_string(status) + "\n");
    fs::permissions(dir / "bin" / name, fs::perms::owner_all);
  }
  ScratchDir dir;
};

// The run was refused with the one line and left every file as it was.
void ExpectRefusedUntouched(const std::string& config, const std::vector<std::string>& arguments,
                            const std::string& line, int status = 255) {
  Node node(config);
  // Taken once the node is complete, so a difference afterwards can come from the run alone.
  const auto before = TreeOf(node.dir.path);
  RunResult result = RunQuiloIn(node.dir.path, arguments, "2026-03-02");
  EXPECT_EQ(result.status, status);
  EXPECT_EQ(result.out, "");
  // The whole of stderr is compared: a second finding, or a warning beside the refusal, fails the
  // case too.
  EXPECT_EQ(result.err, line + "\n");
  EXPECT_EQ(TreeOf(node.dir.path), before);
}

}  // namespace

// Each case is tried as a run and with --check, in a fresh directory each time, and both have to
// give the same line and the same status 255.
TEST(SettingsRun, EachRefusalLeavesTheDirectoryAsItWas) {
  SKIP_WITHOUT_FAKETIME();
  struct RefusalCase {
    std::string config;
    std::string line;
  };
  // A number is read up to its first other character, so '1O0' with a letter O reads as 1 and
  // would cut the log to one day instead of a hundred; such a value is refused. The length in the
  // last case is 4 bytes of "LOG " and 10 << 20 = 10485760 letters, 10485764 in all, with the line
  // end left out.
  const RefusalCase kCases[] = {
      {kSound + "CUTLOG 1O0\r\n", "QUILO.CFG:5: CUTLOG '1O0' reads as 1: write the days as a number alone"},
      {kSound + "CUTLOG 1e9\r\n", "QUILO.CFG:5: CUTLOG '1e9' reads as 1: write the days as a number alone"},
      {kSound + "CUTLOG 1 000\r\n", "QUILO.CFG:5: CUTLOG '1 000' reads as 1: write the days as a number alone"},
      {kSound + "CUTLOG 1,000\r\n", "QUILO.CFG:5: CUTLOG '1,000' reads as 1: write the days as a number alone"},
      {kSound + "ARCLOG 30d\r\nARC ZIP\r\nARCFILE old.zip\r\n",
       "QUILO.CFG:5: ARCLOG '30d' reads as 30: write the days as a number alone"},
      {kSound + "CUTLOG 2\r\nARCLOG 1\r\nARC ZIP\r\n",
       "QUILO.CFG:6: ARCLOG 1 archives old lines, but ARCFILE names no archive"},
      {kSound + "ARCLOG 1\r\nARC 7Z\r\nARCFILE old.7z\r\n", "QUILO.CFG:6: ARC '7Z' is none of RAR, ARJ, HA, ZIP"},
      {kSound + "ARCLOG 1\r\nARC ARJ\r\nARCPATH nowhere\r\nARCFILE old.arj\r\n",
       "QUILO.CFG:6: ARC ARJ: no arj.exe or arj in nowhere (ARCPATH)"},
      {kSound + "CUTLOG 1\r\nOUTSTAT1 a" + std::string(1, '\0') + "b\r\n",
       "QUILO.CFG:6: a NUL byte: QUILO.CFG is no text file of settings"},
      {kSound + "LOG " + std::string(10 << 20, 'x') + "\r\nCUTLOG 1\r\n",
       "QUILO.CFG:5: a line of 10485764 bytes: QUILO.CFG is no text file of settings"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    ExpectRefusedUntouched(c.config, {}, c.line);
    ExpectRefusedUntouched(c.config, {"--check"}, c.line);
  }
}

// Garbage is expected to stop at its first finding: twenty files full of odd bytes give one line
// each, not a warning for every line that cannot be understood.
TEST(SettingsRun, AConfigurationOfBinaryGarbageOrADirectoryFailsWithOneLine) {
  SKIP_WITHOUT_FAKETIME();
  // The seed is fixed and the standard lays down the numbers of mt19937, so each run of the test
  // sees the same twenty files and a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    std::string garbage(4096, '\0');
    // The cast keeps the low eight bits. A NUL is to be expected about 16 times in 4096 such
    // bytes, and one NUL is enough for a refusal.
    for (char& c : garbage) c = static_cast<char>(random());
    Node node(garbage);
    const auto before = TreeOf(node.dir.path);
    RunResult result = RunQuiloIn(node.dir.path, {});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(Lines(result.err), 1) << result.err;
    // rfind with position 0 looks at the start alone, so this asks that the message begins with
    // the file's name and a colon.
    EXPECT_EQ(result.err.rfind("QUILO.CFG:", 0), 0u) << result.err;
    EXPECT_EQ(TreeOf(node.dir.path), before);
  }
  Node node("");
  // The file has to go first: a directory cannot be made under a name that a regular file holds.
  fs::remove(node.dir / "QUILO.CFG");
  fs::create_directory(node.dir / "QUILO.CFG");
  const auto before = TreeOf(node.dir.path);
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"--check"}}) {
    RunResult result = RunQuiloIn(node.dir.path, arguments);
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(Lines(result.err), 1) << result.err;
    EXPECT_NE(result.err.find("QUILO.CFG"), std::string::npos) << result.err;
    EXPECT_EQ(TreeOf(node.dir.path), before);
  }
}

// Each mistake is judged against a run without it: stdout and the reports compared have to match
// byte for byte, and what differs is the status, 1 instead of 0, and stderr.
TEST(SettingsRun, AWarningChangesNoOutputFile) {
  SKIP_WITHOUT_FAKETIME();
  struct WarningCase {
    std::string before;
    std::string after;
    std::string line;
  };
  const WarningCase kCases[] = {
      {"", "DAYZ 7\r\n", "QUILO.CFG:5: unknown keyword 'DAYZ': the line sets nothing"},
      {"", "DAYS=9\r\n", "QUILO.CFG:5: 'DAYS=9' sets nothing: one blank, not \"=\", follows the keyword"},
      {"", "DAYS\t9\r\n", "QUILO.CFG:5: 'DAYS?9' sets nothing: one blank, not a tab, follows the keyword"},
      {"", "  DAYS 9\r\n", "QUILO.CFG:5: '  DAYS 9' sets nothing: a keyword must begin its line"},
      {"", "DAYS 3 days\r\n", "QUILO.CFG:5: DAYS is set again: this line wins over line 3"},
      {"", "CUTLOG 0 days\r\n", "QUILO.CFG:5: CUTLOG '0 days' reads as 0"},
      {"", "ARCLOG none\r\n", "QUILO.CFG:5: ARCLOG 'none' reads as 0: nothing is archived"},
      {"\xEF\xBB\xBF; saved as UTF-8\r\n", "",
       "QUILO.CFG:1: a UTF-8 byte order mark: QUILO.CFG is read as CP866, and this line sets nothing"},
  };
  // The yardstick for all cases. It has to end with 0 and an empty stderr itself, or equal output
  // would prove nothing about the warnings.
  Node plain(kSound);
  RunResult expected = RunQuiloIn(plain.dir.path, {});
  ASSERT_EQ(expected.status, 0) << expected.err;
  ASSERT_EQ(expected.err, "");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    Node node(c.before + kSound + c.after);
    RunResult result = RunQuiloIn(node.dir.path, {});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, expected.out);
    // "DAYS 3 days" is also read as 3 with a word after it: a second finding of the same line.
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.line);
    for (const char* file : {"quilo1.out", "quilo2.out", "quilo4.out", "quilo5.out", "quilo7.out", "all.out"}) {
      EXPECT_EQ(ReadBytes(node.dir / file), ReadBytes(plain.dir / file)) << file;
    }
    // The cases with CUTLOG and ARCLOG make this matter: a value that reads as 0 must leave the
    // log whole.
    EXPECT_EQ(ReadBytes(node.dir / "bt.log"), kLog);
  }
}

TEST(SettingsRun, AWindowWithLinesButNoCallSaysWhatToCheck) {
  SKIP_WITHOUT_FAKETIME();
  // The log is in English, so the Russian words match none of its calls, while DAYS 3 to 2 March
  // takes in all 8 lines from 28 February on. Lines without a call are what raises the warning.
  Node node("LOG bt.log\r\nLANGUAGE RUS\r\nDAYS 3\r\n");
  RunResult result = RunQuiloIn(node.dir.path, {});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "0 calls in 8 lines of the window: check LANGUAGE (the log is read with the Russian words) and that LOG "
            "(bt.log) is the mailer's log\n");
  // DAYS 0 leaves the window without lines. No call is then what one expects, and nothing is said,
  // although LANGUAGE and LOG are in order in this case as well.
  Node empty("LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 0\r\n");
  EXPECT_EQ(RunQuiloIn(empty.dir.path, {}).err, "");
}

TEST(SettingsRun, ALogThatCannotBeReadFailsAndLeavesLastNightsReports) {
  SKIP_WITHOUT_FAKETIME();
  struct LogCase {
    const char* name;
    const char* line;
  };
  const LogCase kCases[] = {
      {"missing", "QUILO.CFG:1: Cannot read the log (LOG bt.log): no such file"},
      {"directory", "QUILO.CFG:1: Cannot read the log (LOG bt.log): it is a directory"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // CUTLOG 1 gives the run something to do to the log, so the tree comparison also shows that
    // maintenance was not begun.
    Node node(kSound + "CUTLOG 1\r\n");
    fs::remove(node.dir / "bt.log");
    // The directory takes the log's own name: the name is found then, but cannot be read as a log.
    if (std::string(c.name) == "directory") fs::create_directory(node.dir / "bt.log");
    const auto before = TreeOf(node.dir.path);
    // The failure is the same for a plain run, a quiet one and --check: -q does not hide it, and
    // --check does not put it off until the night.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"-q"}, {"--check"}}) {
      RunResult result = RunQuiloIn(node.dir.path, arguments);
      EXPECT_EQ(result.status, 255);
      EXPECT_EQ(result.err, std::string(c.line) + "\n");
      EXPECT_EQ(TreeOf(node.dir.path), before);
    }
  }
}

TEST(SettingsRun, AConfigurationWithoutALogFailsAndSaysSo) {
  SKIP_WITHOUT_FAKETIME();
  // Either no LOG line at all, or a LOG line without a name. Both give the same message, without a
  // line number, as no one line is at fault.
  for (const char* config : {"DAYS 3\r\nCUTLOG 1\r\n", "LOG\r\nDAYS 3\r\n"}) {
    SCOPED_TRACE(config);
    Node node(config);
    const auto before = TreeOf(node.dir.path);
    RunResult result = RunQuiloIn(node.dir.path, {"-q"});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.err, "QUILO.CFG: no LOG line names the mailer's log\n");
    EXPECT_EQ(TreeOf(node.dir.path), before);
  }
}

TEST(SettingsRun, AnUnreadableLogFailsAndLeavesLastNightsReports) {
  SKIP_WITHOUT_FAKETIME();
  // Root reads a file whatever its mode, so the refusal can be seen only as another user, and
  // switching to one takes root.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to user 65534";
  SKIP_WITHOUT_PROGRAM("setpriv", "util-linux");
  Node node(kSound);
  // Mode 0600 shuts out everyone but the owner, and the next mode opens the directory to all, so
  // that user 65534 can make files there.
  ASSERT_EQ(chmod((node.dir / "bt.log").c_str(), 0600), 0);
  ASSERT_EQ(chmod(node.dir.path.c_str(), 0777), 0);
  // The reports of the earlier run are the user's to replace: the log is the one problem.
  for (int n = 1; n <= 7; ++n) {
    ASSERT_EQ(chmod((node.dir / ("quilo" + std::to_string(n) + ".out")).c_str(), 0666), 0);
  }
  // Asked after the modes are set, as the answer depends on whether that user can get at the
  // directory. An empty string means that the run is possible; otherwise the text is the reason
  // for skipping.
  if (const std::string why = CannotRunQuiloAs(node.dir.path, "65534"); !why.empty()) GTEST_SKIP() << why;
  // The modes were changed before this point, so they cannot count as changes made by the run.
  const auto before = TreeOf(node.dir.path);
  RunResult result = RunQuiloAs(node.dir.path, "65534", {});
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(result.err, "QUILO.CFG:1: Cannot read the log (LOG bt.log): Permission denied\n");
  EXPECT_EQ(TreeOf(node.dir.path), before);
}

// Calls ReadArguments directly, without starting the program, so this test needs neither faketime
// nor a scratch directory.
TEST(CommandLine, SortsSwitchesFromOffsets) {
  using Mode = Arguments::Mode;
  struct FlagCase {
    std::vector<std::string> words;
    Mode mode;
    bool quiet;
    const char* text;  ///< the tail, or for a refusal why
  };
  // Case counts: -q and /Q are quiet while -Q is refused, and /h is help while /H is refused. A
  // word such as "-1", "1.5" or "X" goes into the tail, which joins its words with one blank, so
  // "/V" and an empty word give "/V ". The tail holds two words at most, switches and their values
  // aside: in "1 /V 7 8" the 7 is the third and is the one named.
  const FlagCase kCases[] = {
      {{}, Mode::kRun, false, ""},
      {{"-h"}, Mode::kHelp, false, ""},
      {{"-?"}, Mode::kHelp, false, ""},
      {{"/?"}, Mode::kHelp, false, ""},
      {{"/h"}, Mode::kHelp, false, ""},
      {{"--help"}, Mode::kHelp, false, ""},
      {{"--version"}, Mode::kVersion, false, ""},
      {{"--history"}, Mode::kHistory, false, ""},
      {{"--export", "csv", "2026-03-01"}, Mode::kExport, false, ""},
      {{"--help", "x"}, Mode::kRefused, false, "--help takes no other word"},
      {{"1", "--history"}, Mode::kRefused, false, "--history takes no other word"},
      {{"-q", "--version"}, Mode::kRefused, false, "--version takes no other word"},
      {{"--check", "--export", "csv"}, Mode::kRefused, false, "--export comes first: only -c FILE may stand before it"},
      // Its output is stdout itself: a -q before it (as in a cron line) is named, not taken.
      {{"-q", "--export", "summary"}, Mode::kRefused, false, "--export comes first: only -c FILE may stand before it"},
      {{"--check"}, Mode::kCheck, false, ""},
      {{"--check", "1"}, Mode::kCheck, false, "1"},
      {{"-q", "--check"}, Mode::kCheck, true, ""},
      {{"-q"}, Mode::kRun, true, ""},
      {{"/Q", "2"}, Mode::kRun, true, "2"},
      {{"1", "/q"}, Mode::kRun, true, "1"},
      {{"1"}, Mode::kRun, false, "1"},
      {{"-1"}, Mode::kRun, false, "-1"},
      {{"1.5"}, Mode::kRun, false, "1.5"},
      {{"X"}, Mode::kRun, false, "X"},
      {{"/V", "2"}, Mode::kRun, false, "/V 2"},
      {{"2", "/v"}, Mode::kRun, false, "2 /v"},
      {{"-q", "/V", ""}, Mode::kRun, true, "/V "},
      // A second word that is not /V is read and passed over, as the offset's rule has it; a third is refused.
      {{"1", "2"}, Mode::kRun, false, "1 2"},
      {{"--check", "1", "/V", "3"}, Mode::kRefused, false, "\"3\" is a word too many: a run takes OFFSET and /V"},
      {{"-q", "/V", "", ""}, Mode::kRefused, false, "\"\" is a word too many: a run takes OFFSET and /V"},
      {{"--days", "7", "1", "2", "/V"}, Mode::kRefused, false, "\"/V\" is a word too many: a run takes OFFSET and /V"},
      // A word with blanks in it splits as the offset's rule reads the words.
      {{"2 /V"}, Mode::kRun, false, "2 /V"},
      {{"1 /V 7 8"}, Mode::kRefused, false, "\"7\" is a word too many: a run takes OFFSET and /V"},
      {{"-v"}, Mode::kRefused, false, "unknown switch -v"},
      {{"-help"}, Mode::kRefused, false, "unknown switch -help"},
      {{"-Q"}, Mode::kRefused, false, "unknown switch -Q"},
      {{"/x", "9"}, Mode::kRefused, false, "unknown switch /x"},
      {{"1", "/H"}, Mode::kRefused, false, "unknown switch /H"},
      {{"-h", "1"}, Mode::kRefused, false, "unknown switch -h"},
      // A word of "--" that is no mode: read as an offset it would have been 0, a whole night's run.
      {{"--"}, Mode::kRefused, false, "unknown switch --"},
      {{"1", "--"}, Mode::kRefused, false, "unknown switch --"},
      {{"--check=yes"}, Mode::kRefused, false, "unknown switch --check=yes"},
      {{"--chek"}, Mode::kRefused, false, "unknown switch --chek"},
      {{"--Check"}, Mode::kRefused, false, "unknown switch --Check"},
      {{"-q", "--CHECK"}, Mode::kRefused, false, "unknown switch --CHECK"},
      {{"--dry-run"}, Mode::kRefused, false, "unknown switch --dry-run"},
      {{"--verbose"}, Mode::kRefused, false, "unknown switch --verbose"},
      {{"--histroy"}, Mode::kRefused, false, "unknown switch --histroy"},
      {{"--quiet"}, Mode::kRefused, false, "unknown switch --quiet"},
      {{"--check", "--v"}, Mode::kRefused, false, "unknown switch --v"},
  };
  for (const auto& c : kCases) {
    std::string shown;
    // Brackets keep empty words and blanks inside a word visible in a failure: "-q", "/V" and an
    // empty word show as [-q][/V][].
    for (const std::string& word : c.words) shown += "[" + word + "]";
    SCOPED_TRACE(shown);
    Arguments arguments = ReadArguments(c.words);
    EXPECT_EQ(arguments.mode, c.mode);
    // For a refusal the reason is all that is compared; the quiet flag and the tail are left
    // unchecked, so the false in those rows says nothing about them.
    if (c.mode == Mode::kRefused) {
      EXPECT_EQ(arguments.refused, c.text);
      continue;
    }
    EXPECT_EQ(arguments.quiet, c.quiet);
    EXPECT_EQ(arguments.tail, c.text);
  }
}

// Looks at the same switches as the table above, but through the whole program: help goes to
// stdout with status 0, a refusal to stderr with status 2, which tells a wrong command line from a
// failed run with its 255.
TEST(SettingsRun, HelpAndRefusedSwitchesTouchNothing) {
  SKIP_WITHOUT_FAKETIME();
  // CUTLOG 1 would cut the log in an ordinary run.
  const std::string kCutting = kSound + "CUTLOG 1\r\n";
  for (const char* help : {"-h", "-?", "/?", "/h", "--help"}) {
    SCOPED_TRACE(help);
    Node node(kCutting);
    const auto before = TreeOf(node.dir.path);
    RunResult result = RunQuiloIn(node.dir.path, {help});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.rfind("Usage: quilo [-c FILE] [-q] [/V] [OFFSET]\n", 0), 0u) << result.out;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(TreeOf(node.dir.path), before);
  }
  struct RefusedCase {
    std::vector<std::string> words;
    std::string firstLine;
  };
  const RefusedCase kRefused[] = {
      {{"-v"}, "quilo: unknown switch -v"},
      {{"-help"}, "quilo: unknown switch -help"},
      {{"/x", "1"}, "quilo: unknown switch /x"},
      {{"1", "-x"}, "quilo: unknown switch -x"},
      {{"--dry-run"}, "quilo: unknown switch --dry-run"},
      {{"--"}, "quilo: unknown switch --"},
      {{"-q", "--check=yes"}, "quilo: unknown switch --check=yes"},
      {{"--help", "1"}, "quilo: --help takes no other word"},
      // A DAYS meant for the window after the offset and /V would have been dropped, and the night run.
      {{"1", "/V", "7"}, "quilo: \"7\" is a word too many: a run takes OFFSET and /V"},
  };
  for (const RefusedCase& c : kRefused) {
    SCOPED_TRACE(c.firstLine);
    Node node(kCutting);
    const auto before = TreeOf(node.dir.path);
    RunResult result = RunQuiloIn(node.dir.path, c.words);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // The reason has to be the very first line, with the usage on a line of its own somewhere
    // after it, so that the sysop reads first what was wrong.
    EXPECT_EQ(result.err.rfind(c.firstLine + "\n", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("\nUsage: quilo [-c FILE] [-q] [/V] [OFFSET]\n"), std::string::npos) << result.err;
    EXPECT_EQ(TreeOf(node.dir.path), before);
  }
  // An offset that begins with a sign stays an offset: the window ends tomorrow and holds no call.
  Node node(kSound);
  // The offset counts days back from 2 March, as --check with 1 ends its window on 1 March, so -1
  // ends it on 3 March. Report 1 has to show that date, which proves that the word was read as a
  // number and not as a switch.
  RunResult result = RunQuiloIn(node.dir.path, {"-1"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(ReadBytes(node.dir / "quilo1.out").find("03 Mar"), std::string::npos);
}

TEST(SettingsRun, QuietRunsPrintOnlyWhatIsWrong) {
  SKIP_WITHOUT_FAKETIME();
  SKIP_WITHOUT_PROGRAM("zip", "zip");
  const std::string kArchiving = kSound + "CUTLOG 5\r\nARCLOG 1\r\nARC ARJ\r\nARCPATH bin\r\nARCFILE old.arj\r\n";
  // Info-ZIP's zip, which prints what it adds: a quiet run shows it only when the archiver fails.
  Node good(kSound + "CUTLOG 5\r\nARCLOG 1\r\nARC ZIP\r\nARCFILE old.zip\r\n");
  // With -q all of stdout falls away, the archiver's own output included, as long as nothing
  // fails.
  RunResult quiet = RunQuiloIn(good.dir.path, {"-q"});
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "");
  // Days are counted back from 2 March: CUTLOG 5 alone would keep all eight lines, so the three of
  // 28 February are gone because ARCLOG 1 took them.
  EXPECT_EQ(
      ReadBytes(good.dir / "bt.log"),
      CrLfLines({"01 Mar 10:00:00 + Incoming call: 9600/ARQ", "01 Mar 10:00:02 * 2:50/7, using Skiff",
                 "01 Mar 10:00:03 * RECV: [0001.PKT] 100 OK: 00:01, 100 cps",
                 "01 Mar 10:00:05 * # 2:50/7 [100/0] 00:00:05, avg 20 cps", "02 Mar 09:00:00 - the mailer goes on"}));
  // Quiet concerns what is printed: the reports are still written.
  EXPECT_NE(ReadBytes(good.dir / "quilo1.out").find("2:50/7"), std::string::npos);

  Node failing(kArchiving + "DAYZ 1\r\n");
  failing.Archiver("arj", 3);
  RunResult failed = RunQuiloIn(failing.dir.path, {"/Q"});
  EXPECT_EQ(failed.status, 255);
  EXPECT_EQ(failed.out, "");
  // The warning about QUILO.CFG comes before the archiver's failure, as the settings are read
  // first. At least one more line has to follow it for the failure itself.
  EXPECT_EQ(failed.err.substr(0, failed.err.find('\n')), "QUILO.CFG:10: unknown keyword 'DAYZ': the line sets nothing");
  EXPECT_GE(Lines(failed.err), 2) << failed.err;
  // The old lines have left the log although the archiver failed; the run's failure line names the
  // dated file that keeps them, as the FailureLines test in place_checks_test.cpp expects.
  EXPECT_EQ(ReadBytes(failing.dir / "bt.log").find("28 Feb"), std::string::npos);
}

// The texts are compared whole where they can be, as they are a promise to the sysop: names, dates
// and counts have to be those that a run on the same day would use. TreeOf before and after shows
// that nothing was made on the way.
TEST(SettingsRun, CheckSaysWhatARunWouldDoAndTouchesNothing) {
  SKIP_WITHOUT_FAKETIME();
  // The example as the README has a sysop copy it.
  ScratchDir example;
  for (const char* file : {"QUILO.CFG", "english.log"}) {
    fs::copy_file(fs::path(QUILO_EXAMPLES) / file, example / file);
  }
  auto before = TreeOf(example.path);
  RunResult sound = RunQuiloIn(example.path, {"--check"}, "2026-03-02");
  EXPECT_EQ(sound.status, 0);
  EXPECT_EQ(sound.err, "");
  EXPECT_EQ(sound.out,
            "would read english.log for 365 days to 02 Mar\n"
            "would write quilo1.out, quilo2.out, quilo3.out, quilo4.out, quilo5.out, quilo6.out, quilo7.out, "
            "allstat.out\n"
            "would leave english.log as it is\n");
  EXPECT_EQ(TreeOf(example.path), before);

  Node node(
      "LOG bt.log\r\nLANGUAGE eng\r\nDAYS 3\r\nOUTSTAT2 off\r\nOUTSTAT3 date\r\nHTMLSTAT q.html\r\n"
      "CUTLOG 1\r\nARCLOG 2\r\nARC ARJ\r\nARCPATH bin\r\nARCFILE old.arj\r\n");
  // The archiver has to be in place before the check: an ARC without its program in ARCPATH is
  // refused, and no plan would be printed.
  node.Archiver("arj", 0);
  before = TreeOf(node.dir.path);
  // The offset moves the end of the window and the dated names to 1 March, as in 20260301.ou3. The
  // cut is still counted from 2 March: it takes the three lines of 28 February.
  RunResult warned = RunQuiloIn(node.dir.path, {"--check", "1"}, "2026-03-02");
  EXPECT_EQ(warned.status, 1);
  EXPECT_EQ(warned.err,
            "QUILO.CFG:2: LANGUAGE 'eng' is not exactly ENG: the log is read with the Russian words\n"
            "QUILO.CFG:7: CUTLOG 1 is below ARCLOG 2: the lines older than 1 day leave the log, all of them into the "
            "archive\n");
  // What the cut takes goes into the archive with ARCLOG on, and is counted there.
  EXPECT_EQ(warned.out,
            "would read bt.log for 3 days to 01 Mar\n"
            "would write quilo1.out, 20260301.ou3, quilo4.out, quilo5.out, quilo6.out, quilo7.out, q.html\n"
            "would cut bt.log to 1 day: 3 of 8 lines go, into the archive\n"
            "would archive 3 lines into old.arj as 20260301.log with bin/arj\n");
  EXPECT_EQ(TreeOf(node.dir.path), before);

  struct MaintenanceCase {
    std::string settings;
    std::string from;  // where the lines of maintenance begin
    std::string lines;
  };
  // In the first case CUTLOG 2 alone would take no line, as 28 February is two days before 2
  // March; ARCLOG 1 takes its three. In the second, 30 days reach back past the whole log.
  const MaintenanceCase kMaintenance[] = {
      // An ARCLOG of fewer days than CUTLOG takes the log further: the cut's line counts what leaves the log.
      {"CUTLOG 2\r\nARCLOG 1\r\n", "would cut",
       "would cut bt.log to 2 days, and to 1 day with ARCLOG: 3 of 8 lines go, into the archive\n"
       "would archive 3 lines into old.arj as 20260302.log with bin/arj\n"},
      // No line old enough: no dated file is made and the archiver is not run, so the log stays as it is.
      {"ARCLOG 30\r\n", "would archive",
       "would archive no line into old.arj: none is old enough to go\n"
       "would leave bt.log as it is\n"},
  };
  for (const MaintenanceCase& c : kMaintenance) {
    SCOPED_TRACE(c.settings);
    Node maintained(kSound + c.settings + "ARC ARJ\r\nARCPATH bin\r\nARCFILE old.arj\r\n");
    maintained.Archiver("arj", 0);
    RunResult check = RunQuiloIn(maintained.dir.path, {"--check"}, "2026-03-02");
    EXPECT_EQ(check.status, 0) << check.err;
    // The lines before the maintenance part are cut off. If that part is missing, find gives npos,
    // and substr would throw on it; min turns it into the end of the text, so the case fails with
    // an empty string to compare.
    EXPECT_EQ(check.out.substr(std::min(check.out.size(), check.out.find(c.from))), c.lines);
  }

  // The example's HISTORY line with its ";" taken away: the first run makes the store, later ones add to it.
  std::string settings = ReadBytes(example / "QUILO.CFG");
  const std::size_t history = settings.find(";HISTORY quilo.db");
  ASSERT_NE(history, std::string::npos);
  // Taking one character away, the ";", turns the comment into a setting and leaves every other
  // line at its number.
  WriteBytes(example / "QUILO.CFG", settings.erase(history, 1));
  before = TreeOf(example.path);
  RunResult first = RunQuiloIn(example.path, {"--check"}, "2026-03-02");
  EXPECT_EQ(first.status, 0) << first.err;
  // The first line alone is compared here, as it is the one that depends on whether the store
  // exists.
  EXPECT_EQ(first.out.substr(0, first.out.find('\n')),
            "would start the history store quilo.db from english.log, and read 365 days to 02 Mar from it");
  EXPECT_EQ(TreeOf(example.path), before);
  // A real run is needed in between: --check makes no store, as the comparison above shows, so a
  // second check would again say "would start".
  ASSERT_EQ(RunQuiloIn(example.path, {"-q"}, "2026-03-02").status, 0);
  // The store was made with a window to 2 March, and the offset asks for one to 1 March: the
  // window read from the store follows the command line, not the run that filled it.
  RunResult later = RunQuiloIn(example.path, {"--check", "1"}, "2026-03-02");
  EXPECT_EQ(later.out.substr(0, later.out.find('\n')),
            "would add the new lines of english.log to the history store quilo.db, and read 365 days to 01 Mar from "
            "it");
}

}  // namespace quilo

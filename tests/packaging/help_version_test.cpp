/*
 * Runs the program with help, version, ordinary and misspelt command lines, and compares its exit
 * status, both output streams and, where nothing may be written, the directory it leaves. Each
 * test works in a scratch directory of its own. Ordinary runs are recognised by the banner and the
 * error for a missing log, so no real log is needed. The synopsis is also compared with the
 * README, so the two have to change together.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch.hpp"

namespace quilo {

namespace {

// Kept without a line end, so that it serves both as a search text in the help output and as a
// part of the expected ordinary output.
const char* const kBannerLine = "> Quilo 1.403 - mailer log statistics";

// A configuration whose log is missing: a run that takes its ordinary road
// prints the empty line and the banner, and fails on the missing log.
void WriteMissingLogConfiguration(const ScratchDir& dir) { WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\n"); }

const std::string kOrdinaryRun = std::string("\n") + kBannerLine + "\n";
// The 1 is the line of QUILO.CFG on which WriteMissingLogConfiguration puts LOG; this text and
// that configuration must change together.
const std::string kMissingLog = "QUILO.CFG:1: Cannot read the log (LOG bt.log): no such file\n";

}  // namespace

TEST(HelpAndVersion, HelpPrintsTheUsageAndTouchesNothing) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  WriteMissingLogConfiguration(dir);
  RunResult result = RunQuiloIn(dir.path, {"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  // rfind from position 0 can match only at the very start, so a result of 0 means that nothing
  // precedes the usage.
  EXPECT_EQ(result.out.rfind("Usage: quilo [-c FILE] [-q] [/V] [OFFSET]\n", 0), 0u) << result.out;
  for (const char* needed : {"QUILO.CFG", "quilo1.out", "OUTSTAT1", "ALLSTAT", "HTMLSTAT", "quilo(1)"}) {
    EXPECT_NE(result.out.find(needed), std::string::npos) << needed;
  }
  EXPECT_EQ(result.out.find(kBannerLine), std::string::npos);
  EXPECT_EQ(DirectoryEntries(dir.path), (std::vector<std::string>{"QUILO.CFG"}));
}

TEST(HelpAndVersion, HelpAndVersionNeedNoConfiguration) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  RunResult help = RunQuiloIn(dir.path, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  // The name and the version, as GNU tools print them; the banner is for runs.
  RunResult version = RunQuiloIn(dir.path, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "quilo 1.403\n");
  EXPECT_EQ(version.err, "");
  // Both runs shared this directory, so one look at the end covers the two.
  EXPECT_TRUE(DirectoryEntries(dir.path).empty());
}

// The usage's synopsis names every switch, and is the one README shows under "Running".
TEST(HelpAndVersion, TheSynopsisShowsEverySwitchAsReadmeDoes) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  RunResult help = RunQuiloIn(dir.path, {"--help"});
  ASSERT_EQ(help.status, 0);
  std::vector<std::string> synopsis;
  for (const std::string& line : TextLines(help.out, "\n")) {
    if (line.empty()) break;
    // Cuts what stands before the program's name: "Usage: quilo [-c FILE]" is cut at 7 and leaves
    // "quilo [-c FILE]". A line without the name makes substr throw, which fails the test.
    synopsis.push_back(line.substr(line.find("quilo")));
  }
  std::string shown;
  for (const std::string& line : synopsis) shown += line + "\n";
  for (const char* word :
       {"-c FILE", "-q", "/V", "OFFSET", "--check", "--export", "json|csv", "--history", "--help", "--version"})
    EXPECT_NE(shown.find(word), std::string::npos) << word << " in\n" << shown;

  const std::string readme = ReadBytes(std::filesystem::path(QUILO_SOURCES) / ".." / "README.md");
  const std::size_t running = readme.find("## Running\n\n");
  ASSERT_NE(running, std::string::npos);
  std::vector<std::string> documented;
  // 12 is the length of the heading with its two line ends; starting any earlier would meet the
  // empty line and end the loop with nothing collected.
  for (const std::string& line : TextLines(readme.substr(running + 12), "\n")) {
    if (line.empty()) break;
    documented.push_back(line.substr(line.find("quilo")));
  }
  EXPECT_EQ(synopsis, documented);
}

TEST(HelpAndVersion, EveryOtherCommandLineIsAnOrdinaryRun) {
  SKIP_WITHOUT_FAKETIME();
  // The blank before --help makes it a different word, so it does not ask for help.
  const std::vector<std::vector<std::string>> kCommandLines = {{" --help"}, {"1"}, {"/V"}, {"/v", "2"}, {"2", "/V"}};
  for (const auto& arguments : kCommandLines) {
    std::string shown;
    for (const std::string& argument : arguments) shown += "[" + argument + "]";
    SCOPED_TRACE(shown);
    ScratchDir dir;
    WriteMissingLogConfiguration(dir);
    RunResult result = RunQuiloIn(dir.path, arguments);
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, kOrdinaryRun);
    EXPECT_EQ(result.err, kMissingLog);
  }
}

// A mode misspelt or with other words beside it is refused before QUILO.CFG is looked for.
TEST(HelpAndVersion, ModesMisspeltOrWithMoreWordsAreRefusedWithTheUsage) {
  SKIP_WITHOUT_FAKETIME();
  // An empty argument still counts as a second word, and capitals make a mode unknown, though /V
  // and /v both pass as ordinary.
  const std::vector<std::vector<std::string>> kCommandLines = {
      {"--help", "x"}, {"x", "--help"}, {"--help", ""}, {"--HELP"}, {"--version", "1"}, {"--Version"},
  };
  for (const auto& arguments : kCommandLines) {
    std::string shown;
    // The brackets keep an empty argument visible in a failure's trace, as in [--help][].
    for (const std::string& argument : arguments) shown += "[" + argument + "]";
    SCOPED_TRACE(shown);
    ScratchDir dir;
    RunResult result = RunQuiloIn(dir.path, arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("quilo: ", 0), 0u) << result.err;
    // The leading line end requires the usage to start a line of its own after the message.
    EXPECT_NE(result.err.find("\nUsage: quilo [-c FILE] [-q] [/V] [OFFSET]\n"), std::string::npos) << result.err;
    EXPECT_TRUE(DirectoryEntries(dir.path).empty());
  }
}

}  // namespace quilo

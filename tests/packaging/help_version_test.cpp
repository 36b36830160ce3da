#include <gtest/gtest.h>

#include "support/scratch.hpp"

namespace quilo {

namespace {

const char* const kBannerLine = "> Quilo 1.403 - mailer log statistics";

// A configuration whose log is missing: a run that takes its ordinary road
// prints the empty line and the banner, and fails on the missing log.
void WriteMissingLogConfiguration(const ScratchDir& dir) { WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\n"); }

const std::string kOrdinaryRun = std::string("\n") + kBannerLine + "\n";
const std::string kMissingLog = "Cannot read the log: bt.log (no such file)\n";

}  // namespace

TEST(HelpAndVersion, HelpPrintsTheUsageAndTouchesNothing) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  WriteMissingLogConfiguration(dir);
  RunResult result = RunQuiloIn(dir.path, {"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out.rfind("Usage: quilo [/V] [OFFSET]\n", 0), 0u) << result.out;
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
  RunResult version = RunQuiloIn(dir.path, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string(kBannerLine) + "\n");
  EXPECT_EQ(version.err, "");
  EXPECT_TRUE(DirectoryEntries(dir.path).empty());
}

TEST(HelpAndVersion, EveryOtherCommandLineIsAnOrdinaryRun) {
  SKIP_WITHOUT_FAKETIME();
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
  const std::vector<std::vector<std::string>> kCommandLines = {
      {"--help", "x"}, {"x", "--help"}, {"--help", ""}, {"--HELP"}, {"--version", "1"}, {"--Version"},
  };
  for (const auto& arguments : kCommandLines) {
    std::string shown;
    for (const std::string& argument : arguments) shown += "[" + argument + "]";
    SCOPED_TRACE(shown);
    ScratchDir dir;
    RunResult result = RunQuiloIn(dir.path, arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("quilo: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("\nUsage: quilo [/V] [OFFSET]\n"), std::string::npos) << result.err;
    EXPECT_TRUE(DirectoryEntries(dir.path).empty());
  }
}

}  // namespace quilo

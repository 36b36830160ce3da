/*
 * Starts the built quilo program in scratch directories and judges it from outside, by exit
 * status, stdout, stderr and the files left behind. Each test writes its own QUILO.CFG, log or
 * directory first, so no state passes from one to the next and their order is free. The first test
 * starts programs by path through RunProgramIn; the others go through RunQuiloIn and are skipped
 * where faketime is missing.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/scratch.hpp"

namespace quilo {

namespace {

const char* const kBannerLine = "> Quilo 1.403 - mailer log statistics";

std::vector<std::string> OutputLines(const std::string& out) { return TextLines(out, "\n"); }

}  // namespace

// A first run in a directory without QUILO.CFG: the failure, before the banner,
// then where to start: from the build tree, which has no example beside it, and
// from an installation, which has one.
TEST(Run, MissingConfigurationFailsBeforeTheBannerAndSaysHowToStart) {
  ScratchDir dir;
  // The hint for this copy is expected to name the example inside the scratch directory, so the
  // program has to find it from where its own binary stands, not from a fixed path.
  const std::filesystem::path kInstalled = dir / "usr" / "bin" / "quilo";
  const std::filesystem::path kExample = dir / "usr" / "share" / "doc" / "quilo" / "QUILO.CFG";
  std::filesystem::create_directories(kInstalled.parent_path());
  std::filesystem::create_directories(kExample.parent_path());
  std::filesystem::copy_file(QUILO_BINARY, kInstalled);
  WriteBytes(kExample, "LOG english.log\r\n");
  // The runs start in a directory of their own, apart from the installed tree, so that the closing
  // check can demand that it is still empty.
  std::filesystem::create_directory(dir / "work");
  struct HintCase {
    std::string program;
    std::string hint;
  };
  const HintCase kCases[] = {
      {QUILO_BINARY, "To start, write a QUILO.CFG here whose LOG names the mailer's log; quilo --help shows more.\n"},
      {kInstalled.string(), "To start, copy " + kExample.string() +
                                " here and point its LOG at the mailer's log; quilo --help shows more.\n"},
  };
  for (const HintCase& c : kCases) {
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"1"}}) {
      SCOPED_TRACE(c.program + " " + std::to_string(arguments.size()));
      std::vector<std::string> command = {c.program};
      command.insert(command.end(), arguments.begin(), arguments.end());
      RunResult result = RunProgramIn(dir / "work", command);
      EXPECT_EQ(result.status, 255);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "File not found: QUILO.CFG\n" + c.hint);
    }
  }
  EXPECT_TRUE(DirectoryEntries(dir / "work").empty());
}

TEST(Run, MissingLogIsAFailureAndChangesNothing) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  // The name is in lower case on disk, yet the failure below calls the file QUILO.CFG: it is found
  // whatever its case.
  WriteBytes(dir / "quilo.cfg", "LOG bt.log\r\nDAYS 3\r\n");
  RunResult result = RunQuiloIn(dir.path, {});
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(OutputLines(result.out), (std::vector<std::string>{"", kBannerLine}));
  EXPECT_EQ(result.err, "QUILO.CFG:1: Cannot read the log (LOG bt.log): no such file\n");
  EXPECT_EQ(DirectoryEntries(dir.path), (std::vector<std::string>{"quilo.cfg"}));
}

TEST(Run, PresentLogIsRead) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  WriteBytes(dir / "QUILO.CFG", "LOG Bt.Log\r\nDAYS 1\r\n");
  // The setting says Bt.Log and the file is BT.LOG; the progress line repeats the setting's
  // spelling, not the name on disk.
  WriteBytes(dir / "BT.LOG", "02 Mar 10:00:00 - Nothing happened\r\n");
  RunResult result = RunQuiloIn(dir.path, {});
  // Its one line is no call: the run warns so.
  EXPECT_EQ(result.status, 1) << result.err;
  auto lines = OutputLines(result.out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], kBannerLine);
  EXPECT_EQ(lines[2], "Reading Bt.Log...");
}

TEST(Run, DosNamesWithBackslashesFindTheirFiles) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  std::filesystem::create_directory(dir / "Logs");
  // An empty log has no lines that could fail to be calls, so the run ends with 0 and not with the
  // warning status 1.
  WriteBytes(dir / "Logs" / "bt.log", "");
  WriteBytes(dir / "QUILO.CFG", "LOG logs\\BT.LOG\r\n");
  RunResult result = RunQuiloIn(dir.path, {});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("Reading logs\\BT.LOG..."), std::string::npos);
}

TEST(Run, HostileConfigurationsNeverCrash) {
  SKIP_WITHOUT_FAKETIME();
  std::string binary;
  // 37 is odd, so any 256 steps in a row give each byte value once: 11, 48, 85 and so on, 16
  // rounds in 4096 bytes, NUL among them.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37 + 11) % 256);
  // The strings with a NUL inside are built with an explicit length, as a plain literal would end
  // at the NUL: "LOG a", the NUL, "b.log" and CR LF make 13 bytes.
  const std::string kConfigs[] = {
      binary,
      "LOG " + std::string(1 << 20, 'x') + "\r\n",
      std::string("LOG a\0b.log\r\n", 13),
      std::string("DAYS \0 7\r\nLANGUAGE ENG\r\n", 23),
  };
  for (const std::string& config : kConfigs) {
    ScratchDir dir;
    WriteBytes(dir / "QUILO.CFG", config);
    RunResult result = RunQuiloIn(dir.path, {});
    EXPECT_TRUE(result.status == 0 || result.status == 255) << result.status;
    if (result.status == 255) {
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    }
  }
}

TEST(Run, ConfigurationThatIsADirectoryFailsWithOneLine) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  std::filesystem::create_directory(dir / "QUILO.CFG");
  RunResult result = RunQuiloIn(dir.path, {});
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("QUILO.CFG"), std::string::npos);
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;  // no hint: it is there
}

}  // namespace quilo

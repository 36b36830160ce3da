// Whole runs with the file of settings named on the command line (-c FILE,
// --config FILE): the run takes place in the file's directory as if started
// there, its findings name the file, and a file that cannot be read touches nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch.hpp"

namespace quilo {

namespace fs = std::filesystem;

namespace {

const std::string kLog = CrLfLines({
    "01 Mar 10:00:00 + Incoming call: 9600/ARQ",
    "01 Mar 10:00:02 * 2:50/7, using Skiff",
    "01 Mar 10:00:03 * RECV: [0001.PKT] 100 OK: 00:01, 100 cps",
    "01 Mar 10:00:05 * # 2:50/7 [100/0] 00:00:05, avg 20 cps",
    "02 Mar 09:00:00 - the mailer goes on",
});

const std::string kConfig =
    "LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 3\r\nALLSTAT all.out\r\nHISTORY quilo.db\r\nHTMLSTAT www/index.htm\r\n";

// The reports of a run in the directory, byte for byte, and whether its web site is there.
std::vector<std::string> OutputsOf(const fs::path& dir) {
  std::vector<std::string> outputs;
  for (int n = 1; n <= 7; ++n) outputs.push_back(ReadBytes(dir / ("quilo" + std::to_string(n) + ".out")));
  outputs.push_back(ReadBytes(dir / "all.out"));
  outputs.push_back(fs::exists(dir / "www" / "index.htm") && fs::exists(dir / "quilo.db") ? "site and store" : "");
  return outputs;
}

}  // namespace

// A node's directory run from elsewhere with -c gives what a run in that
// directory gives with the same settings as its QUILO.CFG; the starting directory stays empty.
TEST(ConfigurationFile, ARunFromAnotherDirectoryTakesItsNamesFromTheFilesDirectory) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir plain;
  WriteBytes(plain.path / "QUILO.CFG", kConfig);
  WriteBytes(plain.path / "bt.log", kLog);
  fs::create_directory(plain.path / "www");
  ASSERT_EQ(RunQuiloIn(plain.path, {"-q"}).status, 0);

  for (const char* option : {"-c", "--config"}) {
    SCOPED_TRACE(option);
    ScratchDir elsewhere;
    const fs::path node = elsewhere.path / "nodes" / "node1";
    fs::create_directories(node / "www");
    WriteBytes(node / "node1.cfg", kConfig);
    WriteBytes(node / "bt.log", kLog);
    fs::create_directory(elsewhere.path / "cwd");
    RunResult run = RunQuiloIn(elsewhere.path / "cwd", {"-q", option, "../nodes/node1/node1.cfg"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(DirectoryEntries(elsewhere.path / "cwd").empty());
    EXPECT_EQ(OutputsOf(node), OutputsOf(plain.path));

    // Every mode reads the same file, wherever the switch stands.
    RunResult check = RunQuiloIn(elsewhere.path / "cwd", {"--check", option, "../nodes/node1/node1.cfg"});
    EXPECT_EQ(check.status, 0) << check.err;
    // The names it goes on to give are the file's directory's, not the current one's.
    EXPECT_EQ(check.out.rfind("would run in ../nodes/node1/, the directory of ../nodes/node1/node1.cfg\n", 0), 0u)
        << check.out;
    EXPECT_NE(
        check.out.find("would add the new lines of bt.log to the history store quilo.db, and read 3 days to 02 Mar"),
        std::string::npos)
        << check.out;
    RunResult history = RunQuiloIn(elsewhere.path / "cwd", {option, "../nodes/node1/node1.cfg", "--history"});
    EXPECT_EQ(history.status, 0) << history.err;
    EXPECT_EQ(history.out.rfind("History store quilo.db\n", 0), 0u) << history.out;
    RunResult exported = RunQuiloIn(elsewhere.path / "cwd", {option, "../nodes/node1/node1.cfg", "--export", "csv"});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(exported.out.find("2:50/7"), std::string::npos) << exported.out;
    EXPECT_TRUE(DirectoryEntries(elsewhere.path / "cwd").empty());
  }
}

// The findings name the file as the command line wrote it, also where a setting clashes with it.
TEST(ConfigurationFile, FindingsNameTheFileAsWritten) {
  SKIP_WITHOUT_FAKETIME();
  struct FindingCase {
    std::string config;
    int status;
    std::string line;
  };
  const FindingCase kCases[] = {
      {"LOG bt.log\r\nDAYS 3\r\nDAYZ 7\r\n", 1, "node/node1.cfg:3: unknown keyword 'DAYZ': the line sets nothing"},
      {"LOG bt.log\r\nDAYS 3\r\nOUTSTAT2 NODE1.CFG\r\n", 255,
       "node/node1.cfg:3: OUTSTAT2 (NODE1.CFG) and node/node1.cfg (node1.cfg) name the same file; nothing was written"},
      {"DAYS 3\r\n", 255, "node/node1.cfg: no LOG line names the mailer's log"},
      {"DAYS 3\r\nLOG gone.log\r\n", 255, "node/node1.cfg:2: Cannot read the log (LOG gone.log): no such file"},
  };
  for (const FindingCase& c : kCases) {
    SCOPED_TRACE(c.line);
    ScratchDir dir;
    fs::create_directory(dir.path / "node");
    WriteBytes(dir.path / "node" / "node1.cfg", c.config);
    WriteBytes(dir.path / "node" / "bt.log", kLog);
    RunResult check = RunQuiloIn(dir.path, {"-c", "node/node1.cfg", "--check"});
    EXPECT_EQ(check.status, c.status);
    EXPECT_EQ(check.err, c.line + "\n");
  }
}

// A file of settings that cannot be read, or a switch without one: one line,
// exit 255 (or 2 for the command line itself), and nothing touched.
TEST(ConfigurationFile, ABadFileOfSettingsTouchesNothing) {
  SKIP_WITHOUT_FAKETIME();
  struct BadCase {
    std::vector<std::string> arguments;
    int status;
    std::string firstLine;
  };
  const BadCase kCases[] = {
      {{"-c", "missing.cfg"}, 255, "Cannot read the settings (-c missing.cfg): no such file"},
      {{"-q", "--config", "node"}, 255, "Cannot read the settings (-c node): it is a directory"},
      {{"-c", "node/missing.cfg", "--check"}, 255, "Cannot read the settings (-c node/missing.cfg): no such file"},
      {{"--history", "-c", "node"}, 255, "Cannot read the settings (-c node): it is a directory"},
      {{"1", "-c"}, 2, "quilo: -c names no file of settings"},
      {{"-c", ""}, 2, "quilo: -c names no file of settings"},
      {{"-c", "QUILO.CFG", "--config", "QUILO.CFG"}, 2, "quilo: --config: a second file of settings"},
  };
  for (const BadCase& c : kCases) {
    SCOPED_TRACE(c.firstLine);
    ScratchDir dir;
    WriteBytes(dir.path / "QUILO.CFG", "LOG bt.log\r\nDAYS 3\r\n");
    WriteBytes(dir.path / "bt.log", kLog);
    fs::create_directory(dir.path / "node");
    const auto before = TreeOf(dir.path);
    RunResult result = RunQuiloIn(dir.path, c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), c.firstLine + "\n");
    // A failure is its one line; a usage error adds the usage.
    if (c.status == 255) {
      EXPECT_EQ(result.err, c.firstLine + "\n");
    }
    EXPECT_EQ(TreeOf(dir.path), before);
  }
}

}  // namespace quilo

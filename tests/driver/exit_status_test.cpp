// The exit statuses of whole runs, one meaning each, so that a cron line can
// tell a good night from a night with a warning, a mistyped command line, a
// night that another run kept busy (try again later) and a failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "history/history_store.hpp"
#include "support/call_lines.hpp"
#include "support/scratch.hpp"

namespace quilo {

namespace fs = std::filesystem;

namespace {

const std::string kLog =
    IncomingCallLines("01 Mar", "2:50/7", 1, 100) + CrLfLines({"02 Mar 09:00:00 - the mailer goes on"});

const std::string kSound = "LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 3\r\n";

// Quilo in the directory on 2 March with its clock a hundred times as fast: a
// wait of a minute for another run's lock is over in well under a second.
RunResult RunHurriedIn(const fs::path& dir, const std::vector<std::string>& arguments) {
  std::vector<std::string> command = FakedClock("@2026-03-02 12:00:00 x100");
  command.push_back(QUILO_BINARY);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunProgramIn(dir, command);
}

}  // namespace

TEST(ExitStatus, EachEndOfARunHasItsOwnStatus) {
  SKIP_WITHOUT_FAKETIME();
  struct StatusCase {
    const char* what;
    std::string config;
    std::string log;
    std::vector<std::string> arguments;
    int status;
    const char* err;  // the start of stderr
  };
  const StatusCase kCases[] = {
      {"a good night", kSound, kLog, {}, 0, ""},
      {"a setting that does nothing", kSound + "DAYZ 7\r\n", kLog, {}, 1, "QUILO.CFG:4: unknown keyword 'DAYZ'"},
      {"a value read as 0", kSound + "CUTLOG none\r\n", kLog, {}, 1, "QUILO.CFG:4: CUTLOG 'none' reads as 0"},
      {"a window with lines but no call",
       "LOG bt.log\r\nLANGUAGE RUS\r\nDAYS 3\r\n",
       kLog,
       {},
       1,
       "0 calls in 5 lines of the window"},
      {"lines kept for a wrong clock",
       kSound + "CUTLOG 5\r\n",
       kLog + CrLfLines({"05 Mar 10:00:00 - ahead"}),
       {},
       1,
       "bt.log:6: the newest line's stamp 05 Mar lies after tomorrow"},
      {"--check of a warning", kSound + "DAYZ 7\r\n", kLog, {"--check"}, 1, "QUILO.CFG:4: unknown keyword 'DAYZ'"},
      {"-q keeps the status", kSound + "DAYZ 7\r\n", kLog, {"-q"}, 1, "QUILO.CFG:4: unknown keyword 'DAYZ'"},
      {"an unknown switch", kSound, kLog, {"-x"}, 2, "quilo: unknown switch -x"},
      {"--export of no format", kSound, kLog, {"--export", "xml"}, 2, "quilo --export: \"xml\" is none of"},
      {"a log that is not there",
       "LOG gone.log\r\nDAYS 3\r\n",
       kLog,
       {},
       255,
       "QUILO.CFG:1: Cannot read the log (LOG gone.log): no such file"},
      {"a refused setting", kSound + "ARCLOG 9\r\n", kLog, {}, 255, "QUILO.CFG:4: ARCLOG 9 archives old lines"},
      {"--check of a refusal", kSound + "ARCLOG 9\r\n", kLog, {"--check"}, 255, "QUILO.CFG:4: ARCLOG 9"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    WriteBytes(dir / "QUILO.CFG", c.config);
    WriteBytes(dir / "bt.log", c.log);
    RunResult result = RunQuiloIn(dir.path, c.arguments);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_TRUE(result.err.starts_with(c.err)) << result.err;
  }
}

// Another night holds the log's maintenance lock past the wait: this one gives
// up with 75, having touched nothing of the log, and the next one cuts it.
TEST(ExitStatus, ALogWhoseMaintenanceAnotherRunHoldsIsBusy) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  WriteBytes(dir / "QUILO.CFG", kSound + "CUTLOG 1\r\n");
  const std::string kOld = CrLfLines({"20 Feb 10:00:00 - an old line"});
  WriteBytes(dir / "bt.log", kOld + kLog);
  {
    const int held = open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    RunResult busy = RunHurriedIn(dir.path, {"-q"});
    close(held);
    EXPECT_EQ(busy.status, 75) << busy.err;
    EXPECT_TRUE(busy.err.starts_with("The log maintenance lock on ")) << busy.err;
    EXPECT_EQ(ReadBytes(dir / "bt.log"), kOld + kLog);
  }
  RunResult later = RunQuiloIn(dir.path, {"-q"});
  EXPECT_EQ(later.status, 0) << later.err;
  EXPECT_EQ(ReadBytes(dir / "bt.log"), kLog);
}

// A history store that another night is adding to past the wait is busy, not
// damaged: 75, the store and the log as they were, and the next run goes on.
TEST(ExitStatus, AHistoryStoreThatAnotherRunWritesIsBusy) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  WriteBytes(dir / "QUILO.CFG", kSound + "HISTORY quilo.db\r\n");
  WriteBytes(dir / "bt.log", kLog);
  ASSERT_EQ(RunQuiloIn(dir.path, {"-q"}).status, 0);
  WriteBytes(dir / "bt.log", kLog + CrLfLines({"02 Mar 10:00:00 - a line the store lacks"}));
  {
    HistoryStore other((dir / "quilo.db").string(), HistoryStore::Access::kAdd, 0);
    other.Begin();
    RunResult busy = RunHurriedIn(dir.path, {"-q"});
    EXPECT_EQ(busy.status, 75) << busy.err;
    EXPECT_EQ(busy.err, "History store: quilo.db (database is locked)\n");
  }
  RunResult history = RunQuiloIn(dir.path, {"--history"});
  EXPECT_EQ(history.status, 0) << history.err;
  EXPECT_EQ(RunQuiloIn(dir.path, {"-q"}).status, 0);
}

}  // namespace quilo

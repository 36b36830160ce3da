// TEMP in every form that a QUILO.CFG may give it, and a TEMP shared with other
// logs and other users' files: a run finds its records, pending and dated files
// under the names it wrote them with, and touches nothing of anybody else's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/files.hpp"
#include "host/log_file.hpp"
#include "host/working_files.hpp"
#include "maintenance/handover_record.hpp"
#include "maintenance/march_log.hpp"
#include "support/scratch.hpp"

namespace quilo {

namespace fs = std::filesystem;

namespace {

// A stand-in ARJ that fails while "fail" stands in the run's directory; otherwise
// it adds the file to the archive it is given (as text, one file after the
// other), notes its name and size for its listing, and takes the file away.
void WriteArchiver(const fs::path& dir) {
  fs::create_directories(dir / "bin");
  WriteBytes(dir / "bin" / "arj",
             "#!/bin/sh\ncase \"$1\" in l) echo ------------; cat \"$2.names\" 2>/dev/null; "
             "echo ------------; exit 0;; esac\n[ -e fail ] && exit 1\n"
             "echo \"$(basename \"$3\") $(wc -c < \"$3\")\" >> \"$2.names\"\n"
             "cat \"$3\" >> \"$2\" && rm \"$3\"\n");
  fs::permissions(dir / "bin" / "arj", fs::perms::owner_all);
}

// The entries of a directory that are not the test's own set-up.
std::vector<std::string> LeftIn(const fs::path& dir) {
  static const std::vector<std::string> kSetUp = {"QUILO.CFG", "bin", "fail", "fido.log", "old.zip", "tmp"};
  std::vector<std::string> left;
  for (const std::string& name : DirectoryEntries(dir)) {
    if (std::find(kSetUp.begin(), kSetUp.end(), name) == kSetUp.end()) left.push_back(name);
  }
  return left;
}

const char kReportsOff[] =
    "OUTSTAT1 OFF\r\nOUTSTAT2 OFF\r\nOUTSTAT3 OFF\r\nOUTSTAT4 OFF\r\nOUTSTAT5 OFF\r\nOUTSTAT6 OFF\r\n"
    "OUTSTAT7 OFF\r\n";

// A node's log: three lines on each of 01 Mar, 02 Mar and 20 Mar.
std::string NodeLog(char node) {
  std::string text;
  for (const char* day : {"01 Mar", "02 Mar", "20 Mar"}) {
    for (int i = 1; i <= 3; ++i)
      text += std::string(day) + " 10:00:00  BINKD node " + node + " line " + std::to_string(i) + "\r\n";
  }
  return text;
}

// What a night of 20 Mar with DAYS 1 takes from a node's log.
std::string OldLinesOfNode(char node) {
  const std::string log = NodeLog(node);
  return log.substr(0, log.find("20 Mar"));
}

// Two nodes, a/ and b/, each with its own log, QUILO.CFG and archive, and one
// TEMP: shared/; node a's night of 20 Mar has failed to archive.
void SetUpTwoNodes(const fs::path& dir) {
  fs::create_directory(dir / "shared");
  for (char node : {'a', 'b'}) {
    const fs::path home = dir / std::string(1, node);
    WriteArchiver(home);
    WriteBytes(home / "QUILO.CFG", std::string("LOG fido.log\r\nTEMP ../shared\r\nDAYS 1\r\nARCLOG 9\r\nARC ARJ\r\n"
                                               "ARCPATH bin\r\nARCFILE old.arj\r\n") +
                                       kReportsOff);
    WriteBytes(home / "fido.log", NodeLog(node));
  }
  // Node a's archiver fails: its old lines wait in TEMP's dated file of the day.
  WriteBytes(dir / "a" / "fail", "");
  EXPECT_EQ(RunQuiloIn(dir / "a", {}, "2026-03-20").status, 255);
}

}  // namespace

TEST(SharedTemp, EveryFormOfTempFindsWhatItWrote) {
  SKIP_WITHOUT_FAKETIME();
  SKIP_WITHOUT_PROGRAM("zip", "zip");
  SKIP_WITHOUT_PROGRAM("unzip", "unzip");
  struct TempCase {
    const char* temp;       // TEMP as QUILO.CFG writes it
    const char* directory;  // where its files go, from the run's directory
    const char* file;       // the failing night's dated file as the host has it
    const char* shown;      // and as its failure line names it
  };
  const TempCase kCases[] = {
      {"", ".", "20260320.log", "20260320.log"},
      {".", ".", ".20260320.log", ".20260320.log"},  // one character begins a name
      {"q", ".", "q20260320.log", "q20260320.log"},
      {"./", ".", "20260320.log", "./20260320.log"},
      {"tmp", "tmp", "tmp/20260320.log", "tmp/20260320.log"},
      {"tmp/", "tmp", "tmp/20260320.log", "tmp/20260320.log"},
      {"tmp\\", "tmp", "tmp/20260320.log", "tmp/20260320.log"},
      {" tmp", "tmp", "tmp/20260320.log", "tmp/20260320.log"},
      {"tmp\\q", "tmp/q", "tmp/q/20260320.log", "tmp/q/20260320.log"},
  };
  const std::string kLog = MarchLog(3);
  // ARCLOG 9: on 20 Mar the lines before 11 Mar are old, on 21 Mar those of 11 Mar too.
  const std::string kKept = kLog.substr(kLog.find("12 Mar"));
  const std::string kOld = kLog.substr(0, kLog.size() - kKept.size());
  const std::string kFirstOld = kLog.substr(0, kLog.find("11 Mar"));
  for (const TempCase& c : kCases) {
    SCOPED_TRACE(std::string("TEMP [") + c.temp + "]");
    ScratchDir dir;
    fs::create_directories(dir / c.directory);
    WriteArchiver(dir.path);
    const std::string kSettings =
        std::string("LOG fido.log\r\nTEMP ") + c.temp + "\r\nDAYS 0\r\nARCLOG 9\r\n" + kReportsOff;
    WriteBytes(dir / "fido.log", kLog);

    // A failing archiver keeps the old lines in the dated file, under its record.
    WriteBytes(dir / "QUILO.CFG", kSettings + "ARC ARJ\r\nARCPATH bin\r\nARCFILE old.arj\r\n");
    WriteBytes(dir / "fail", "");
    RunResult failing = RunQuiloIn(dir.path, {}, "2026-03-20");
    EXPECT_EQ(failing.status, 255);
    // The last line of stderr (the window of log lines without calls has a warning of its own).
    EXPECT_TRUE(
        ("\n" + failing.err)
            .ends_with(std::string("\nArchiver failed, old lines kept in ") + c.shown + ": bin/arj: exit status 1\n"))
        << failing.err;
    EXPECT_EQ(ReadBytes(dir / c.file), kFirstOld);
    EXPECT_EQ(ReadBytes(dir / "fido.log"), kLog.substr(kFirstOld.size()));

    // The next night a working archiver gets the kept file and the night's own old lines.
    fs::remove(dir / "fail");
    WriteBytes(dir / "QUILO.CFG", kSettings + "ARC ZIP\r\nARCPATH\r\nARCFILE old.zip\r\n");
    const std::string kNextDay = "21 Mar 10:00:00  BINKD the next day\r\n";
    WriteBytes(dir / "fido.log", ReadBytes(dir / "fido.log") + kNextDay);
    RunResult good = RunQuiloIn(dir.path, {}, "2026-03-21");
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(ReadBytes(dir / "fido.log"), kKept + kNextDay);
    RunResult archived = RunProgramIn(dir.path, {"unzip", "-p", "old.zip"});
    EXPECT_EQ(archived.out, kOld);
    EXPECT_EQ(LeftIn(dir / c.directory), std::vector<std::string>{});
  }
}

TEST(SharedTemp, ANamePrefixMakesAndFindsTheSameNames) {
  ScratchDir dir;
  fs::create_directory(dir / "tmp");
  for (const char* prefix : {"", ".", "q", "tmp\\", "tmp/", "tmp\\q", "tmp/q"}) {
    SCOPED_TRACE(prefix);
    const std::string temp = dir.path.string() + "/" + prefix;
    const std::string made = CreateUniqueFile(temp, ".rec");
    EXPECT_TRUE(IsUniqueName(std::string_view(made).substr(temp.size()), ".rec")) << made;
    EXPECT_EQ(ListDirectory(temp, "quilo", ".rec"), std::vector<std::string>{made});
    RemoveFile(made);
  }
}

TEST(SharedTemp, TwoLogsInOneTempArchiveEachIntoItsOwnArchive) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  SetUpTwoNodes(dir.path);
  const std::string kOldA = OldLinesOfNode('a');
  const std::string kOldB = OldLinesOfNode('b');
  EXPECT_EQ(ReadBytes(dir / "shared" / "20260320.log"), kOldA);
  // Node b's night leaves them alone and archives only its own.
  RunResult b = RunQuiloIn(dir / "b", {}, "2026-03-20");
  EXPECT_EQ(b.status, 1) << b.err;
  EXPECT_EQ(ReadBytes(dir / "b" / "old.arj"), kOldB);
  EXPECT_EQ(ReadBytes(dir / "shared" / "20260320.log"), kOldA);
  // Node a's next good night hands its own file to its own archive.
  fs::remove(dir / "a" / "fail");
  RunResult a = RunQuiloIn(dir / "a", {}, "2026-03-20");
  // Its lines hold no call: the run warns so.
  EXPECT_EQ(a.status, 1) << a.err;
  EXPECT_EQ(ReadBytes(dir / "a" / "old.arj"), kOldA);
  EXPECT_EQ(ReadBytes(dir / "b" / "old.arj"), kOldB);
  EXPECT_EQ(DirectoryEntries(dir / "shared"), std::vector<std::string>{});
}

TEST(SharedTemp, ARecordIsNotTakenByTheLogThatGotItsOldInode) {
  SKIP_WITHOUT_FAKETIME();
  // Node a's night keeps its old lines under a record of the log it read; that
  // log was replaced, and its inode number is free for any new file: here node
  // b's log has it. Node b's night still leaves node a's record and lines alone.
  ScratchDir dir;
  SetUpTwoNodes(dir.path);
  const std::string kOldA = OldLinesOfNode('a');
  const std::string kOldB = OldLinesOfNode('b');
  const std::vector<std::string> records = ListDirectory((dir / "shared").string() + "/", "quilo", ".rec");
  ASSERT_EQ(records.size(), 1u);
  const std::optional<FileIdentity> b = IdentityOf((dir / "b" / "fido.log").string());
  ASSERT_TRUE(b);
  std::string record = ReadBytes(records[0]);
  for (const auto& [key, value] :
       {std::pair<std::string, std::uint64_t>{"\ndevice ", b->device}, {"\ninode ", b->inode}}) {
    const std::size_t at = record.find(key) + key.size();
    record.replace(at, record.find('\n', at) - at, std::to_string(value));
  }
  WriteBytes(records[0], record);

  RunResult night = RunQuiloIn(dir / "b", {}, "2026-03-20");
  EXPECT_EQ(night.status, 1) << night.err;
  EXPECT_EQ(ReadBytes(dir / "b" / "old.arj"), kOldB);
  EXPECT_EQ(ReadBytes(dir / "shared" / "20260320.log"), kOldA);
  EXPECT_EQ(ReadBytes(records[0]), record);
  // Node a's next good night finds them still its own.
  fs::remove(dir / "a" / "fail");
  EXPECT_EQ(RunQuiloIn(dir / "a", {}, "2026-03-20").status, 1);
  EXPECT_EQ(ReadBytes(dir / "a" / "old.arj"), kOldA);
  EXPECT_EQ(ReadBytes(dir / "b" / "old.arj"), kOldB);
  EXPECT_EQ(DirectoryEntries(dir / "shared"), std::vector<std::string>{});
}

TEST(SharedTemp, OtherFilesOfNamesLikeTheRunsOwnAreNeverTouched) {
  SKIP_WITHOUT_FAKETIME();
  // TEMP is the sysop's own directory, where QUILO.CFG keeps a copy of itself and
  // another program keeps its session.
  ScratchDir dir;
  WriteArchiver(dir.path);
  WriteBytes(dir / "QUILO.CFG",
             std::string("LOG fido.log\r\nDAYS 1\r\nCUTLOG 15\r\nARCLOG 9\r\nARC ARJ\r\nARCPATH bin\r\n"
                         "ARCFILE old.arj\r\n") +
                 kReportsOff);
  const std::string kLog = MarchLog(2);
  WriteBytes(dir / "fido.log", kLog);
  const std::vector<std::pair<std::string, std::string>> kTheirs = {
      {"QUILO.CFG.new", "LOG fido.log\r\n"},
      {"quilo-session.rec", "a session of another program\n"},
      {"quilo1.rec", "not a hand-over record\n"},
      {"quilo1.new", "the sysop's notes\n"},
      {"quilo.new", "more notes\n"},
  };
  for (const auto& [name, content] : kTheirs) WriteBytes(dir / name, content);
  RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
  // Its lines hold no call: the run warns so.
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(ReadBytes(dir / "fido.log"), kLog.substr(kLog.find("11 Mar")));
  // With ARCLOG on, the lines that CUTLOG takes go into the archive too.
  EXPECT_EQ(ReadBytes(dir / "old.arj"), kLog.substr(0, kLog.find("11 Mar")));
  for (const auto& [name, content] : kTheirs) EXPECT_EQ(ReadBytes(dir / name), content) << name;
}

TEST(SharedTemp, ALinkPlantedInTempIsNeverFollowed) {
  SKIP_WITHOUT_FAKETIME();
  // Another user of a shared TEMP puts links where scratch files once had fixed names.
  ScratchDir dir;
  fs::create_directory(dir / "tmp");
  WriteArchiver(dir.path);
  WriteBytes(dir / "QUILO.CFG",
             "LOG fido.log\r\nTEMP tmp\r\nDAYS 20\r\nCUTLOG 15\r\nARCLOG 9\r\nARC ARJ\r\nARCPATH bin\r\n"
             "ARCFILE old.arj\r\n");
  const std::string kLog = MarchLog(2);
  WriteBytes(dir / "fido.log", kLog);
  const std::string kPrecious = "the sysop's own file\n";
  WriteBytes(dir / "precious.txt", kPrecious);
  for (const char* name : {"quilo.tmp", "quilo.lnk", "20260320.log"})
    fs::create_symlink("../precious.txt", dir / "tmp" / name);
  RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
  // Its lines hold no call: the run warns so.
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(ReadBytes(dir / "precious.txt"), kPrecious);
  EXPECT_EQ(DirectoryEntries(dir / "tmp"), (std::vector<std::string>{"20260320.log", "quilo.lnk", "quilo.tmp"}));
  EXPECT_EQ(ReadBytes(dir / "fido.log"), kLog.substr(kLog.find("11 Mar")));
  EXPECT_EQ(ReadBytes(dir / "old.arj"), kLog.substr(0, kLog.find("11 Mar")));
}

TEST(SharedTemp, TwoLogsInOneTempRunAtOnce) {
  SKIP_WITHOUT_FAKETIME();
  // Two nodes' cron runs at the same minute, with a TEMP in common, give the
  // reports that each gives alone.
  ScratchDir dir;
  fs::create_directory(dir / "shared");
  std::string log;
  for (int day = 1; day <= 20; ++day) {
    char stamp[8];
    std::snprintf(stamp, sizeof stamp, "%02d Mar", day);
    for (int call = 0; call < 400; ++call) {
      const std::string address = "2:50/" + std::to_string(call % 97);
      log += std::string(stamp) + " 10:00:00 + Incoming call: 9600/ARQ\r\n" + stamp + " 10:00:01 * " + address +
             ", using Skiff\r\n" + stamp + " 10:00:02 * # " + address + " [100/0] 00:00:02, avg 50 cps\r\n";
    }
  }
  const std::string kSettings = "LOG fido.log\r\nTEMP ../shared\r\nLANGUAGE ENG\r\nDAYS 20\r\n";
  for (const char* node : {"alone", "a", "b"}) {
    fs::create_directory(dir / node);
    WriteBytes(dir / node / "QUILO.CFG", kSettings);
    WriteBytes(dir / node / "fido.log", log);
  }
  RunResult alone = RunQuiloIn(dir / "alone", {}, "2026-03-20");
  ASSERT_EQ(alone.status, 0) << alone.err;
  for (int trial = 0; trial < 3; ++trial) {
    SCOPED_TRACE(trial);
    BackgroundRun a = StartQuiloIn(dir / "a", {}, "2026-03-20");
    BackgroundRun b = StartQuiloIn(dir / "b", {}, "2026-03-20");
    RunResult resultA = FinishQuilo(a);
    RunResult resultB = FinishQuilo(b);
    EXPECT_EQ(resultA.status, 0) << resultA.err;
    EXPECT_EQ(resultB.status, 0) << resultB.err;
    for (int n = 1; n <= 7; ++n) {
      const std::string report = "quilo" + std::to_string(n) + ".out";
      EXPECT_TRUE(ReadBytes(dir / "a" / report) == ReadBytes(dir / "alone" / report)) << report;
      EXPECT_TRUE(ReadBytes(dir / "b" / report) == ReadBytes(dir / "alone" / report)) << report;
    }
    EXPECT_EQ(DirectoryEntries(dir / "shared"), std::vector<std::string>{});
  }
}

}  // namespace quilo

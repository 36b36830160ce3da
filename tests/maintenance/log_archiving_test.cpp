#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch.hpp"

namespace fs = std::filesystem;

namespace {

// A log on 20 Mar with ARCLOG 3: the cutoff is 17 Mar.
const std::string kOldLines = CrLfLines({"10 Mar 10:00 old", "", "16 Mar 23:59 old too"});
const std::string kKeptLines = CrLfLines({"17 Mar 00:00 kept", "20 Mar 10:00 today"});

// A stand-in archiver: it lists an archive as holding nothing, notes how it was
// called to store a file and what the file held, and takes the file away as a
// moving archiver does when `status` is 0.
void WriteArchiver(const fs::path& program, int status) {
  fs::create_directories(program.parent_path());
  WriteBytes(program, "#!/bin/sh\ncase \"$1\" in l|lb) exit 0;; esac\n"
                      "printf '%s\\n' \"$0\" \"$@\" >> called.txt\nfor last; do :; done\n"
                      "cat \"$last\" >> archived.txt\n" +
                          std::string(status == 0 ? "rm \"$last\"\n" : "") + "exit " + std::to_string(status) + "\n");
  fs::permissions(program, fs::perms::owner_all);
}

// A ZIP archive without entries: its end-of-directory record alone.
const std::string kEmptyZip = std::string("PK\x05\x06", 4) + std::string(18, '\0');

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

void WriteSetup(const ScratchDir& dir, const std::string& archiverLines) {
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nTEMP tmp\r\nDAYS 1\r\nARCLOG 3\r\n" + archiverLines);
  fs::create_directory(dir / "tmp");
  WriteBytes(dir / "bt.log", kOldLines + kKeptLines);
}

bool Printed(const RunResult& result, std::string_view line) {
  return ("\n" + result.out).find("\n" + std::string(line) + "\n") != std::string::npos;
}

// Runs a command of the shell in the directory; its output, or "" when it failed.
std::string ShellOutput(const fs::path& dir, const std::string& command) {
  std::string out = (dir / "shell.out").string();
  if (std::system(("cd '" + dir.string() + "' && " + command + " >'" + out + "' 2>/dev/null").c_str()) != 0) return "";
  std::string text = ReadBytes(out);
  fs::remove(out);
  return text;
}

}  // namespace

TEST(ArchiveLog, MovesTheOldLinesIntoTheDatedFileAndHandsItOver) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  // No shell sees the settings: ARCFILE reaches the archiver as one word.
  WriteSetup(dir, "ARC arj\r\nARCPATH bin\r\nARCFILE old.arj; touch injected\r\n");
  WriteArchiver(dir / "bin" / "arj", 0);
  RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(result.out.ends_with("\nCreating temp file for archiving...\nArchiving...\n")) << result.out;
  EXPECT_EQ(ReadBytes(dir / "called.txt"), Lines({"bin/arj", "m", "old.arj; touch injected", "tmp/20260320.log"}));
  EXPECT_FALSE(fs::exists(dir / "injected"));
  EXPECT_EQ(ReadBytes(dir / "archived.txt"), kOldLines);
  EXPECT_EQ(ReadBytes(dir / "bt.log"), kKeptLines);
  EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});
}

TEST(ArchiveLog, ChoosesTheProgramAndItsWordsByArc) {
  SKIP_WITHOUT_FAKETIME();
  struct ArcCase {
    const char* config;
    std::vector<std::string> programs;  // stand-ins placed in bin
    std::vector<std::string> called;
  };
  const ArcCase kCases[] = {
      {"ARC  rar \r\nARCPATH bin\\\r\n", {"rar.exe", "rar"}, {"bin/rar.exe", "mf", "-ep", "a.rar", "tmp/20260320.log"}},
      {"ARC ha\r\nARCPATH  bin\r\n", {"ha"}, {"bin/ha", "aem", "a.rar", "tmp/20260320.log"}},
      {"ARC ZIP\r\nARCPATH bin\r\n", {"pkzip", "zip"}, {"bin/pkzip", "-m", "a.rar", "tmp/20260320.log"}},
      {"ARC Zip\r\nARCPATH bin\r\n", {"zip"}, {"bin/zip", "-m", "a.rar", "tmp/20260320.log"}},
      {"ARC arj\r\nARCPATH BIN\r\n", {"arj"}, {"bin/arj", "m", "a.rar", "tmp/20260320.log"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.config);
    ScratchDir dir;
    WriteSetup(dir, std::string(c.config) + "ARCFILE A.RAR\r\n");
    WriteBytes(dir / "a.rar", kEmptyZip);  // an archive that holds nothing yet, whatever it is read as
    for (const std::string& program : c.programs) WriteArchiver(dir / "bin" / program, 0);
    RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadBytes(dir / "called.txt"), Lines(c.called));
  }
}

TEST(ArchiveLog, TheDatedFileIsNamedAfterTheReportDayAndTheCutoffAfterToday) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  WriteSetup(dir, "ARC ARJ\r\nARCPATH bin\r\nARCFILE old.arj\r\n");
  WriteArchiver(dir / "bin" / "arj", 0);
  RunResult result = RunQuiloIn(dir.path, {"1"}, "2026-03-20");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadBytes(dir / "called.txt"), Lines({"bin/arj", "m", "old.arj", "tmp/20260319.log"}));
  EXPECT_EQ(ReadBytes(dir / "bt.log"), kKeptLines);
}

TEST(ArchiveLog, WithoutOldLinesNoArchiverRunsAndNoFileStays) {
  SKIP_WITHOUT_FAKETIME();
  for (const std::string& log : {std::string(), kKeptLines}) {
    ScratchDir dir;
    WriteSetup(dir, "ARC ARJ\r\nARCPATH bin\r\nARCFILE old.arj\r\n");
    WriteBytes(dir / "bt.log", log);
    WriteArchiver(dir / "bin" / "arj", 0);
    RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(Printed(result, "Archiving..."));
    EXPECT_FALSE(fs::exists(dir / "called.txt"));
    EXPECT_EQ(ReadBytes(dir / "bt.log"), log);
    EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});
  }
}

TEST(ArchiveLog, SwitchedOffArchivingLeavesTheLogAfterCutting) {
  SKIP_WITHOUT_FAKETIME();
  for (const char* arcLog : {"ARCLOG 0\r\n", "ARCLOG  0 \r\n", "ARCLOG\r\n", ""}) {
    SCOPED_TRACE(arcLog);
    ScratchDir dir;
    WriteBytes(dir / "QUILO.CFG", std::string("LOG bt.log\r\nDAYS 1\r\nCUTLOG 5\r\nARC ARJ\r\n") + arcLog);
    WriteBytes(dir / "bt.log", kOldLines + kKeptLines);
    RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(result.out.ends_with("\nCutting logfile...\n")) << result.out;
    EXPECT_EQ(ReadBytes(dir / "bt.log"), CrLfLines({"16 Mar 23:59 old too"}) + kKeptLines);
  }
}

TEST(ArchiveLog, AFailedArchiverKeepsTheOldLinesForTheNextRun) {
  SKIP_WITHOUT_FAKETIME();
  struct FailCase { const char* config; int status; };
  const FailCase kCases[] = {
      {"ARC ARJ\r\nARCPATH bin\r\n", 1},      // the archiver fails
      {"ARC ARJ\r\nARCPATH nowhere\r\n", 0},  // no such program
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.config);
    ScratchDir dir;
    WriteSetup(dir, std::string(c.config) + "ARCFILE old.arj\r\n");
    WriteArchiver(dir / "bin" / "arj", c.status);
    RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
    EXPECT_EQ(result.status, 255);
    EXPECT_TRUE(Printed(result, "Archiving..."));
    EXPECT_EQ(result.err, "Archiver failed, old lines kept in tmp\\20260320.log\n");
    EXPECT_EQ(ReadBytes(dir / "tmp" / "20260320.log"), kOldLines);
    EXPECT_EQ(ReadBytes(dir / "bt.log"), kKeptLines);
  }
}

TEST(ArchiveLog, AKeptDatedFileIsAppendedToAndArchivedLater) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  WriteSetup(dir, "ARC ARJ\r\nARCPATH bin\r\nARCFILE old.arj\r\n");
  WriteArchiver(dir / "bin" / "arj", 1);
  const std::string kEarlier = CrLfLines({"01 Mar 10:00 kept by an earlier run"});
  WriteBytes(dir / "tmp" / "20260320.log", kEarlier);
  EXPECT_EQ(RunQuiloIn(dir.path, {}, "2026-03-20").status, 255);
  EXPECT_EQ(ReadBytes(dir / "tmp" / "20260320.log"), kEarlier + kOldLines);

  // The log has no old lines left, but the kept dated file still goes to the archiver.
  WriteArchiver(dir / "bin" / "arj", 0);
  fs::remove(dir / "archived.txt");
  RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadBytes(dir / "archived.txt"), kEarlier + kOldLines);
  EXPECT_EQ(ReadBytes(dir / "bt.log"), kKeptLines);
  EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});
}

// A run with a real archiver from PATH (an empty ARCPATH) leaves the old lines in the archive.
static void ExpectArchived(const std::string& arc, const std::string& archive, const std::string& extract) {
  ScratchDir dir;
  WriteSetup(dir, "CUTLOG 30\r\nARC " + arc + "\r\nARCPATH\r\nARCFILE " + archive + "\r\n");
  RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ShellOutput(dir.path, extract), kOldLines);
  EXPECT_EQ(ReadBytes(dir / "bt.log"), kKeptLines);
  EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});
}

TEST(ArchiveLog, InfoZipStoresTheOldLines) {
  SKIP_WITHOUT_PROGRAM("zip", "zip");
  SKIP_WITHOUT_PROGRAM("unzip", "unzip");
  SKIP_WITHOUT_FAKETIME();
  ExpectArchived("ZIP", "old.zip", "unzip -p old.zip");
}

TEST(ArchiveLog, ArjStoresTheOldLines) {
  SKIP_WITHOUT_PROGRAM("arj", "arj");
  SKIP_WITHOUT_FAKETIME();
  ExpectArchived("arj", "old.arj", "mkdir out && cd out && arj e ../old.arj -y >/dev/null && cat 20260320.log");
}

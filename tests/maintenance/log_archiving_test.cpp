#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "maintenance/stand_in_archiver.hpp"
#include "support/scratch.hpp"

namespace quilo {

namespace fs = std::filesystem;

namespace {

// A log on 20 Mar with ARCLOG 3: the cutoff is 17 Mar.
const std::string kOldLines = CrLfLines({"10 Mar 10:00 old", "", "16 Mar 23:59 old too"});
// The two texts meet at midnight: 16 March 23:59 is the last minute that goes and 17 March 00:00
// the first that stays. The blank line among the old ones has no date and goes with them.
const std::string kKeptLines = CrLfLines({"17 Mar 00:00 kept", "20 Mar 10:00 today"});

// A stand-in archiver (see WriteStandInArchiver).
void WriteArchiver(const fs::path& program, int status) { WriteStandInArchiver(program, status); }

// A ZIP archive without entries: its end-of-directory record alone.
const std::string kEmptyZip = std::string("PK\x05\x06", 4) + std::string(18, '\0');

// Builds the form of called.txt, one word to a line, so a word that contains blanks can be told
// from several words.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

void WriteSetup(const ScratchDir& dir, const std::string& archiverLines) {
  // An empty window: these runs are about the log's old lines, not its calls.
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nTEMP tmp\r\nDAYS 0\r\nARCLOG 3\r\n" + archiverLines);
  fs::create_directory(dir / "tmp");
  WriteBytes(dir / "bt.log", kOldLines + kKeptLines);
}

// Matches a whole line, not a part of one. The newline put before the output lets its first line
// match as well; the last one matches if it ends with a newline.
bool Printed(const RunResult& result, std::string_view line) {
  return ("\n" + result.out).find("\n" + std::string(line) + "\n") != std::string::npos;
}

// Runs a command of the shell in the directory; its output, or "" when it failed.
std::string ShellOutput(const fs::path& dir, const std::string& command) {
  // The command may change directory before it writes, so the output file is named by its path
  // from dir. In a chain joined by && the redirection belongs to the last command alone, which is
  // the one whose output is wanted.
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
  // The semicolon and the words after it arrive as part of one argument. Had a shell read the
  // setting, the archiver would have got old.arj and a file named injected would exist.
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
  // Where two programs are present the expected one shows the order of preference: rar.exe before
  // rar, and pkzip before zip. The settings also vary in case, in extra blanks and in a backslash
  // at the end of ARCPATH, none of which may change the call.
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
    // ARCFILE is written in capitals while the file on disk is a.rar, and the archiver must be
    // given the latter.
    WriteSetup(dir, std::string(c.config) + "ARCFILE A.RAR\r\n");
    WriteBytes(dir / "a.rar", kEmptyZip);  // an archive that holds nothing yet, whatever it is read as
    for (const std::string& program : c.programs) WriteArchiver(dir / "bin" / program, 0);
    RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadBytes(dir / "called.txt"), Lines(c.called));
  }
}

// The look before the run lists an existing archive, and archiving takes that
// listing while the archive is unchanged: an archiver of its own listings runs
// once before it stores a file and once after, to see it stored.
TEST(ArchiveLog, TheArchiveIsListedOnceBeforeTheFileGoesAndOnceAfter) {
  SKIP_WITHOUT_FAKETIME();
  struct ListCase {
    const char* arc;
    const char* program;
    std::vector<std::string> words;  // the first word of each call of the archiver
  };
  const ListCase kCases[] = {
      {"RAR", "rar", {"lb", "mf", "lb"}},
      {"ARJ", "arj", {"l", "m", "l"}},
      {"HA", "ha", {"l", "aem", "l"}},
  };
  for (const ListCase& c : kCases) {
    SCOPED_TRACE(c.arc);
    ScratchDir dir;
    WriteSetup(dir, std::string("ARC ") + c.arc + "\r\nARCPATH bin\r\nARCFILE old.arc\r\n");
    WriteBytes(dir / "old.arc", "");
    WriteStandInArchiver(dir / "bin" / c.program, 0, "echo \"$1\" >> words.txt\n");
    RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadBytes(dir / "words.txt"), Lines(c.words));
    EXPECT_EQ(ReadBytes(dir / "archived.txt"), kOldLines);
  }
  // Two dated files of two nights: once the first is stored the archive has
  // changed, and the second hand-over lists it anew.
  ScratchDir dir;
  WriteSetup(dir, "ARC ARJ\r\nARCPATH bin\r\nARCFILE old.arj\r\n");
  WriteBytes(dir / "old.arj", "");
  WriteStandInArchiver(dir / "bin" / "arj", 1, "echo \"$1\" >> words.txt\n");
  ASSERT_EQ(RunQuiloIn(dir.path, {}, "2026-03-20").status, 255);
  fs::remove(dir / "words.txt");
  WriteStandInArchiver(dir / "bin" / "arj", 0, "echo \"$1\" >> words.txt\n");
  WriteBytes(dir / "bt.log", ReadBytes(dir / "bt.log") + CrLfLines({"21 Mar 10:00 new"}));
  RunResult result = RunQuiloIn(dir.path, {}, "2026-03-21");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadBytes(dir / "words.txt"), Lines({"l", "m", "l", "l", "m", "l"}));
  EXPECT_EQ(ReadBytes(dir / "bt.log"), CrLfLines({"20 Mar 10:00 today", "21 Mar 10:00 new"}));
}

TEST(ArchiveLog, TheDatedFileIsNamedAfterTheReportDayAndTheCutoffAfterToday) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  WriteSetup(dir, "ARC ARJ\r\nARCPATH bin\r\nARCFILE old.arj\r\n");
  WriteArchiver(dir / "bin" / "arj", 0);
  RunResult result = RunQuiloIn(dir.path, {"1"}, "2026-03-20");
  EXPECT_EQ(result.status, 0) << result.err;
  // Offset 1 makes 19 March the reported day and so the name of the dated file.
  EXPECT_EQ(ReadBytes(dir / "called.txt"), Lines({"bin/arj", "m", "old.arj", "tmp/20260319.log"}));
  // The cutoff is still 20 minus 3, the 17th. Counted from the reported day it would be the 16th,
  // and the line of 16 March 23:59 would have stayed in the log.
  EXPECT_EQ(ReadBytes(dir / "bt.log"), kKeptLines);
}

TEST(ArchiveLog, WithoutOldLinesNoArchiverRunsAndNoFileStays) {
  SKIP_WITHOUT_FAKETIME();
  // Covers an empty log and one whose lines are all recent. Each replaces the log that WriteSetup
  // wrote, so there is nothing to hand over.
  for (const std::string& log : {std::string(), kKeptLines}) {
    ScratchDir dir;
    WriteSetup(dir, "ARC ARJ\r\nARCPATH bin\r\nARCFILE old.arj\r\n");
    WriteBytes(dir / "bt.log", log);
    WriteArchiver(dir / "bin" / "arj", 0);
    RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
    EXPECT_EQ(result.status, 0) << result.err;
    // The step is announced even when there is nothing to archive, so this message is no sign that
    // an archiver ran.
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
    // Its lines hold no call: the run warns so.
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_TRUE(result.out.ends_with("\nCutting logfile...\n")) << result.out;
    EXPECT_EQ(ReadBytes(dir / "bt.log"), CrLfLines({"16 Mar 23:59 old too"}) + kKeptLines);
  }
}

TEST(ArchiveLog, AFailedArchiverKeepsTheOldLinesForTheNextRun) {
  SKIP_WITHOUT_FAKETIME();
  struct FailCase {
    const char* config;
    int status;
    const char* why;
  };
  const FailCase kCases[] = {
      {"ARC ARJ\r\nARCPATH bin\r\n", 1, "bin/arj: exit status 1"},  // the archiver fails
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.config);
    ScratchDir dir;
    WriteSetup(dir, std::string(c.config) + "ARCFILE old.arj\r\n");
    WriteArchiver(dir / "bin" / "arj", c.status);
    RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
    EXPECT_EQ(result.status, 255);
    EXPECT_TRUE(Printed(result, "Archiving..."));
    EXPECT_EQ(result.err, "Archiver failed, old lines kept in tmp/20260320.log: " + std::string(c.why) + "\n");
    EXPECT_EQ(ReadBytes(dir / "tmp" / "20260320.log"), kOldLines);
    EXPECT_EQ(ReadBytes(dir / "bt.log"), kKeptLines);
  }
  // No such program: the run is refused before the log is touched, naming the places looked at.
  ScratchDir dir;
  WriteSetup(dir, "ARC ARJ\r\nARCPATH nowhere\r\nARCFILE old.arj\r\n");
  RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(result.err, "QUILO.CFG:5: ARC ARJ: no arj.exe or arj in nowhere (ARCPATH)\n");
  EXPECT_EQ(ReadBytes(dir / "bt.log"), kOldLines + kKeptLines);
  EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});
}

TEST(ArchiveLog, AKeptDatedFileIsAppendedToAndArchivedLater) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  WriteSetup(dir, "ARC ARJ\r\nARCPATH bin\r\nARCFILE old.arj\r\n");
  WriteArchiver(dir / "bin" / "arj", 1);
  const std::string kEarlier = CrLfLines({"01 Mar 10:00 kept by an earlier run"});
  // A dated file from before, with no record beside it, under the very name this run will use.
  WriteBytes(dir / "tmp" / "20260320.log", kEarlier);
  EXPECT_EQ(RunQuiloIn(dir.path, {}, "2026-03-20").status, 255);
  // The earlier lines must come first and survive: writing the file anew instead of appending
  // would lose them.
  EXPECT_EQ(ReadBytes(dir / "tmp" / "20260320.log"), kEarlier + kOldLines);

  // The log has no old lines left, but the kept dated file still goes to the archiver.
  WriteArchiver(dir / "bin" / "arj", 0);
  // Removed so that what is read below can come from the second run alone.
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
  // CUTLOG 30 on 20 March reaches back to February, so cutting is switched on but removes none of
  // these lines, and all the old ones must reach the archive.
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
  // arj extracts into files, so it works in a directory of its own, and the entry is then read by
  // its plain name, without the tmp directory.
  ExpectArchived("arj", "old.arj", "mkdir out && cd out && arj e ../old.arj -y >/dev/null && cat 20260320.log");
}

namespace {

// True while the process of the number runs (a zombie has ended).
bool Alive(const std::string& pidText) {
  // No number yet means that the script has not written its file, which counts as not running.
  if (pidText.empty()) return false;
  std::string stat = ReadBytes("/proc/" + std::to_string(std::stoi(pidText)) + "/stat");
  // The line reads like "812 (sleep) S 1": the name stands in parentheses and the state two
  // characters after the closing one, here at 10 and 12. Searching from the end copes with a name
  // that itself contains a parenthesis. A process that is gone leaves no text and so no
  // parenthesis.
  std::size_t paren = stat.rfind(')');
  return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
}

// The quilo process of a run started in the background.
pid_t QuiloOf(const BackgroundRun& run) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Other entries of /proc, such as meminfo, are no processes, and std::stoi would throw on
    // them.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    pid_t pid = std::stoi(name);
    // The group ties the process to this run, so another quilo on the machine is not picked, and
    // the name tells it from faketime and the archiver in the same search.
    if (getpgid(pid) == run.pid && ReadBytes(entry.path() / "comm") == "quilo\n") return pid;
  }
  return -1;
}

}  // namespace

TEST(ArchiveLog, AnArchiverIsTakenAtItsWordOnlyWhenTheArchiveHoldsTheFile) {
  SKIP_WITHOUT_FAKETIME();
  SKIP_WITHOUT_PROGRAM("zip", "zip");
  struct LyingCase {
    const char* config;
    const char* program;
    const char* script;
    const char* why;
  };
  const LyingCase kCases[] = {
      {"ARC ZIP\r\n", "zip", "exit 0\n", "bin/zip exited 0, but old.zip does not hold 20260320.log"},
      // It takes the file away as a moving archiver does, and stores nothing.
      {"ARC ZIP\r\n", "zip", "for last; do :; done\nrm \"$last\"\n",
       "bin/zip exited 0, but old.zip does not hold 20260320.log"},
      // It stores another file of the same name.
      {"ARC ZIP\r\n", "zip",
       "for last; do :; done\nmkdir other\necho other > other/20260320.log\nzip -q old.zip other/20260320.log\n"
       "rm \"$last\"\n",
       "bin/zip exited 0, but old.zip does not hold 20260320.log"},
      {"ARC ARJ\r\n", "arj", "for last; do :; done\nrm \"$last\"\n",
       "bin/arj exited 0, but old.zip does not hold 20260320.log"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.script);
    ScratchDir dir;
    WriteSetup(dir, std::string(c.config) + "ARCPATH bin\r\nARCFILE old.zip\r\n");
    fs::create_directory(dir / "bin");
    WriteBytes(dir / "bin" / c.program, std::string("#!/bin/sh\ncase \"$1\" in l) exit 0;; esac\n") + c.script);
    fs::permissions(dir / "bin" / c.program, fs::perms::owner_all);
    if (std::string(c.program) == "arj") WriteBytes(dir / "old.zip", "");
    RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.err, "Archiver failed, old lines kept in tmp/20260320.log: " + std::string(c.why) + "\n");
    EXPECT_EQ(ReadBytes(dir / "bt.log"), kKeptLines);
    EXPECT_EQ(ReadBytes(dir / "tmp" / "20260320.log"), kOldLines);
    // The record stays with the dated file, and a good archiver the next night takes it.
    EXPECT_EQ(DirectoryEntries(dir / "tmp").size(), 2u);
    fs::remove(dir / "old.zip");
    WriteStandInArchiver(dir / "bin" / c.program, 0);
    RunResult next = RunQuiloIn(dir.path, {}, "2026-03-20");
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(ReadBytes(dir / "archived.txt"), kOldLines);
    EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});
  }
}

TEST(ArchiveLog, TheArchiverSaysWhyItFailedAndSpeaksOnlyThen) {
  SKIP_WITHOUT_FAKETIME();
  struct SpeechCase {
    const char* script;
    int status;
    const char* out;
    const char* err;
  };
  const SpeechCase kCases[] = {
      {"echo '  adding: 20260320.log (deflated 78%)'\n", 0, "  adding: 20260320.log (deflated 78%)\n", ""},
      {"i=1; while [ $i -le 12 ]; do echo \"line $i\"; i=$((i+1)); done\necho 'arj error: disk full' >&2\nexit 7\n",
       255, "",
       "line 4\nline 5\nline 6\nline 7\nline 8\nline 9\nline 10\nline 11\nline 12\narj error: disk full\n"
       "Archiver failed, old lines kept in tmp/20260320.log: bin/arj: exit status 7\n"},
      {"kill -9 $$\n", 255, "", "Archiver failed, old lines kept in tmp/20260320.log: bin/arj: killed by signal 9\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.script);
    ScratchDir dir;
    WriteSetup(dir, "ARC ARJ\r\nARCPATH bin\r\nARCFILE old.arj\r\n");
    // The words come before the file is stored: a failure leaves it in place.
    WriteStandInArchiver(dir / "bin" / "arj", 0, std::string("case \"$1\" in l|lb) ;; *)\n") + c.script + ";; esac\n");
    RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
    EXPECT_EQ(result.status, c.status);
    EXPECT_TRUE(result.out.ends_with(std::string("Archiving...\n") + c.out)) << result.out;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(ReadBytes(dir / "bt.log"), kKeptLines);
  }
}

TEST(ArchiveLog, AnArchiverPastItsTimeIsKilledWithItsGroup) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  // ARCTIME in minutes: here a little more than a second.
  WriteSetup(dir, "ARC ARJ\r\nARCPATH bin\r\nARCFILE old.arj\r\nARCTIME 0.02\r\n");
  WriteStandInArchiver(dir / "bin" / "arj", 0,
                       "case \"$1\" in l|lb) ;; *) sleep 60 & echo $! > sleeper.pid; wait;; esac\n");
  auto start = std::chrono::steady_clock::now();
  RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(result.err,
            "Archiver failed, old lines kept in tmp/20260320.log: bin/arj: still running after ARCTIME 0.02 minutes, "
            "its processes were killed\n");
  EXPECT_FALSE(Alive(ReadBytes(dir / "sleeper.pid")));
  EXPECT_EQ(ReadBytes(dir / "bt.log"), kKeptLines);
  EXPECT_EQ(ReadBytes(dir / "tmp" / "20260320.log"), kOldLines);
}

TEST(ArchiveLog, ARunEndedBySignalEndsTheArchiverAndTheNextRunFinishes) {
  SKIP_WITHOUT_FAKETIME();
  for (bool catchable : {true, false}) {
    SCOPED_TRACE(catchable ? "SIGTERM" : "SIGKILL");
    ScratchDir dir;
    WriteSetup(dir, "ARC ARJ\r\nARCPATH bin\r\nARCFILE old.arj\r\n");
    // Ended by a signal the run catches, the archiver's whole group goes; killed
    // outright, the run takes the archiver itself with it.
    WriteStandInArchiver(dir / "bin" / "arj", 0,
                         catchable ? "case \"$1\" in l|lb) ;; *) echo $$ > archiver.pid; sleep 60 & "
                                     "echo $! > sleeper.pid; wait;; esac\n"
                                   : "case \"$1\" in l|lb) ;; *) echo $$ > archiver.pid; echo $$ > sleeper.pid; "
                                     "exec sleep 60;; esac\n");
    BackgroundRun run = StartQuiloIn(dir.path, {}, "2026-03-20");
    for (int i = 0; i < 500 && ReadBytes(dir / "sleeper.pid").empty(); ++i) usleep(20000);
    ASSERT_FALSE(ReadBytes(dir / "sleeper.pid").empty());
    usleep(20000);
    pid_t quilo = QuiloOf(run);
    ASSERT_GT(quilo, 0);
    kill(quilo, catchable ? SIGTERM : SIGKILL);
    RunResult ended = FinishQuilo(run);
    if (catchable) {
      EXPECT_EQ(ended.status, 128 + SIGTERM);
      EXPECT_EQ(ended.err, "Ended by signal 15 while the archiver ran; old lines kept in tmp/20260320.log\n");
    }
    // The kernel ends it soon, but a loaded machine may take its time: up to 10 s.
    for (int i = 0; i < 500 && Alive(ReadBytes(dir / "archiver.pid")); ++i) usleep(20000);
    EXPECT_FALSE(Alive(ReadBytes(dir / "archiver.pid")));
    if (catchable) {
      EXPECT_FALSE(Alive(ReadBytes(dir / "sleeper.pid")));
    }
    EXPECT_EQ(ReadBytes(dir / "bt.log"), kKeptLines);

    WriteStandInArchiver(dir / "bin" / "arj", 0);
    fs::remove(dir / "archived.txt");
    RunResult next = RunQuiloIn(dir.path, {}, "2026-03-20");
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(ReadBytes(dir / "archived.txt"), kOldLines);
    EXPECT_EQ(ReadBytes(dir / "bt.log"), kKeptLines);
    EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});
  }
}

}  // namespace quilo

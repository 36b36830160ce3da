// Archiving keeps every old line exactly once: no entry is replaced, a killed run
// is finished by the next one, and no dated file is stranded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "maintenance/archive_contents.hpp"
#include "maintenance/handover_record.hpp"
#include "maintenance/march_log.hpp"
#include "maintenance/stand_in_archiver.hpp"
#include "support/scratch.hpp"

namespace quilo {

namespace fs = std::filesystem;

namespace {

// Splits the text after each newline and counts equal pieces, so two texts match when they hold
// the same lines equally often, in whatever order. A lost line, a doubled one and an altered one
// each make the maps differ. An empty text gives an empty map.
std::map<std::string, int> Counted(const std::string& text) {
  std::map<std::string, int> counts;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a newline runs to the end of the text: for "a\nb" the second round
    // starts at 2, sets end to 2, counts "b" and moves start to 3, which ends the loop.
    if (end == std::string::npos) end = text.size() - 1;
    // The newline stays in the key, so a line cut off before it does not pass for the whole one.
    ++counts[text.substr(start, end + 1 - start)];
    start = end + 1;
  }
  return counts;
}

// Every line that the archive holds, entry after entry; "" when it cannot be read.
std::string Archived(const fs::path& dir, const std::string& arc, const std::string& archive) {
  std::string out = (dir / "archived.out").string();
  // unzip prints the entries straight out, while arj has to extract them into x, which is emptied
  // first, and they are joined in the order of their names. ARJ entries can therefore come back
  // out of date order: 20260320.l01 sorts before 20260320.log.
  std::string command =
      arc == "ZIP" ? "unzip -p '" + archive + "'"
                   : "rm -rf x && mkdir x && cd x && arj e -y '../" + archive + "' >/dev/null && cat $(ls | sort)";
  // The parentheses put the whole chain under one redirection. When it fails the result is "",
  // which a caller comparing contents sees as missing lines.
  if (std::system(("cd '" + dir.string() + "' && (" + command + ") >'" + out + "' 2>/dev/null").c_str()) != 0)
    return "";
  std::string text = ReadBytes(out);
  fs::remove(out);
  fs::remove_all(dir / "x");
  return text;
}

// The old lines that TEMP still holds in dated files.
std::string DatedFiles(const fs::path& temp) {
  std::string text;
  for (const std::string& name : DirectoryEntries(temp)) {
    // The prefix picks names such as 20260320.log and passes over quilo1.new, quilo1.old and
    // quilo1.rec. Lines stranded in quilo1.old are thus not counted and show up as lost.
    if (name.starts_with("2026")) text += ReadBytes(temp / name);
  }
  return text;
}

// ARCLOG 9 puts the cutoff nine days before the day of the run: on 20 March the lines from 11
// March on stay in the log. The extra settings go last in the file, so each of them must bring its
// own line end.
void WriteSetup(const ScratchDir& dir, const std::string& arc, const std::string& archive,
                const std::string& more = "") {
  // An empty window: these runs are about the log's old lines, not its calls.
  WriteBytes(dir / "QUILO.CFG",
             "LOG fido.log\r\nTEMP tmp\r\nDAYS 0\r\nARCLOG 9\r\nARC " + arc + "\r\nARCFILE " + archive + "\r\n" + more);
  fs::create_directories(dir / "tmp");
}

// The record of a hand-over of the dated file 20260320.log, as a killed run left it in TEMP.
void WriteRecord(const ScratchDir& dir, const HandOverRecord& from) {
  // Works on a copy and sets the four paths over whatever the caller put there, so a test fills in
  // just the state and the numbers that matter to it. The paths in TEMP are written with a
  // backslash and relative to the run's directory, the log's from the scratch directory on.
  HandOverRecord record = from;
  record.log = (dir / "fido.log").string();
  record.fresh = "tmp\\quilo1.new";
  record.pending = "tmp\\quilo1.old";
  record.dated = "tmp\\20260320.log";
  WriteBytes(dir / "tmp" / "quilo1.rec", FormatHandOverRecord(record));
}

}  // namespace

// A record whose files are gone, as a kill or a hand in TEMP left it: the next
// night settles it from the archive's listing and goes on, and says once which
// lines are missing when they are in neither the archive nor TEMP.
TEST(HandOver, ARecordOfFilesThatAreGoneIsSettledFromTheArchive) {
  SKIP_WITHOUT_FAKETIME();
  SKIP_WITHOUT_PROGRAM("zip", "zip");
  SKIP_WITHOUT_PROGRAM("unzip", "unzip");
  const std::string kLog = MarchLog(2);
  const std::string kKept = kLog.substr(kLog.find("11 Mar"));  // what ARCLOG 9 and CUTLOG 9 keep on 20 Mar
  const std::string kOld = kLog.substr(0, kLog.size() - kKept.size());
  const std::string kStamps = "(01 Mar to 10 Mar, " + std::to_string(kOld.size()) + " bytes)";
  enum class Left { kNothing, kStored, kPending };
  struct StaleCase {
    const char* moment;
    HandOverRecord::State state;
    std::int64_t oldLines;  // as the record says; -1: a record of an earlier version
    Left left;              // what there is of the old lines besides the record
    bool archiving;         // ARCLOG and ARC on, else only CUTLOG
    std::string warning;    // the one line on stderr; "" for none
    bool recordStays;
  };
  const std::string kLost = " are neither in old.zip nor in TEMP and are lost";
  const StaleCase kCases[] = {
      {"a kill right after an empty pending file went, an earlier version's record", HandOverRecord::State::kReady, -1,
       Left::kNothing, true,
       "tmp\\quilo1.rec: the old lines of LOG that it names for tmp\\20260320.log" + kLost +
           " (a record of an earlier version, which does not say how many: none after a night without old lines); "
           "the record is removed",
       false},
      {"a kill right after an empty pending file went", HandOverRecord::State::kReady, 0, Left::kNothing, true, "",
       false},
      {"a kill after the archiver stored the dated file", HandOverRecord::State::kDated, 20, Left::kStored, true, "",
       false},
      {"the dated file removed by hand", HandOverRecord::State::kDated, 20, Left::kNothing, true,
       "tmp\\quilo1.rec: 20 old lines of LOG " + kStamps + " for tmp\\20260320.log" + kLost + "; the record is removed",
       false},
      {"the pending file kept, its dated file gone", HandOverRecord::State::kReady, 20, Left::kPending, true, "",
       false},
      {"no archiver to ask", HandOverRecord::State::kReady, 20, Left::kNothing, false,
       "tmp\\quilo1.rec: 20 old lines of LOG " + kStamps +
           " for tmp\\20260320.log are not in TEMP, and ARC names none of RAR, ARJ, HA, ZIP, so ARCFILE cannot be "
           "listed; the record stays for a later run",
       true},
  };
  for (const StaleCase& c : kCases) {
    SCOPED_TRACE(c.moment);
    ScratchDir dir;
    WriteSetup(dir, "ZIP", "old.zip");
    if (!c.archiving) WriteBytes(dir / "QUILO.CFG", "LOG fido.log\r\nTEMP tmp\r\nDAYS 0\r\nCUTLOG 9\r\n");
    // The log as the hand-over left it, and a line of tonight's, after which the hand-over's lines are old.
    const std::string kTonight = CrLfLines({"30 Mar 10:00:00  BINKD a line of tonight"});
    WriteBytes(dir / "fido.log", kKept + kTonight);
    if (c.left == Left::kStored) {
      WriteBytes(dir / "tmp" / "20260320.log", kOld);
      ASSERT_EQ(std::system(("cd '" + dir.path.string() + "' && zip -q -m old.zip tmp/20260320.log").c_str()), 0);
    }
    if (c.left == Left::kPending) WriteBytes(dir / "tmp" / "quilo1.old", kOld);
    HandOverRecord record;
    record.state = c.state;
    record.created = 1;
    record.logSize = kLog.size();  // device and inode 0: not the log of now, which replaced it
    record.datedSize = c.left == Left::kPending ? 100 : -1;
    record.oldLines = c.oldLines;
    if (c.oldLines >= 0) {
      record.oldBytes = c.oldLines == 0 ? 0 : static_cast<std::int64_t>(kOld.size());
      if (c.oldLines > 0) record.oldFirst = "01 Mar", record.oldLast = "10 Mar";
    }
    WriteRecord(dir, record);
    std::string warning = c.warning;
    if (std::size_t at = warning.find("LOG"); at != std::string::npos) {
      warning.replace(at, 3, (dir / "fido.log").string());
    }

    RunResult night = RunQuiloIn(dir.path, {}, "2026-03-30");
    EXPECT_EQ(night.status, warning.empty() ? 0 : 1) << night.err;
    EXPECT_EQ(night.err, warning.empty() ? "" : warning + "\n");
    EXPECT_EQ(fs::exists(dir / "tmp" / "quilo1.rec"), c.recordStays);
    // The night went on: its own old lines left the log as ever.
    EXPECT_EQ(ReadBytes(dir / "fido.log"), kTonight);
    std::string archived = Archived(dir.path, "ZIP", "old.zip");
    std::string expected = (c.left == Left::kNothing ? "" : kOld) + (c.archiving ? kKept : "");
    EXPECT_TRUE(Counted(archived) == Counted(expected)) << archived;

    // Said once: the next night has nothing to say.
    RunResult next = RunQuiloIn(dir.path, {}, "2026-03-30");
    EXPECT_EQ(next.status, c.recordStays ? 1 : 0) << next.err;
    if (!c.recordStays) {
      EXPECT_EQ(next.err, "");
    }
  }
}

TEST(HandOver, ASecondDatedFileOfTheSameNameTakesAFreeName) {
  SKIP_WITHOUT_FAKETIME();
  // A run by hand at noon (the window ends today), then the cron run after midnight
  // with offset 1: both name their dated file 20260320.log.
  struct ArchiverCase {
    const char* arc;
    const char* archive;
    const char* program;
    const char* lister;
  };
  for (const ArchiverCase& c :
       {ArchiverCase{"ZIP", "old.zip", "zip", "unzip"}, ArchiverCase{"ARJ", "old.arj", "arj", "arj"}}) {
    SCOPED_TRACE(c.arc);
    SKIP_WITHOUT_PROGRAM(c.program, c.program);
    SKIP_WITHOUT_PROGRAM(c.lister, c.lister);
    ScratchDir dir;
    WriteSetup(dir, c.arc, c.archive);
    const std::string kLog = MarchLog(50);
    WriteBytes(dir / "fido.log", kLog);
    RunResult noon = RunQuiloIn(dir.path, {}, "2026-03-20");
    EXPECT_EQ(noon.status, 0) << noon.err;
    WriteBytes(dir / "fido.log", ReadBytes(dir / "fido.log") + "21 Mar 00:01:00  BINKD the next day\r\n");
    RunResult cron = RunQuiloIn(dir.path, {"1"}, "2026-03-21");
    EXPECT_EQ(cron.status, 0) << cron.err;
    std::string log = ReadBytes(dir / "fido.log");
    EXPECT_TRUE(log.starts_with("12 Mar")) << log.substr(0, 40);
    EXPECT_TRUE(Counted(Archived(dir.path, c.arc, c.archive) + log) ==
                Counted(kLog + "21 Mar 00:01:00  BINKD the next day\r\n"));
    EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});
  }
}

TEST(HandOver, AKillAtAnyMomentLeavesEveryOldLineOnceAfterTheNextRun) {
  SKIP_WITHOUT_FAKETIME();
  SKIP_WITHOUT_PROGRAM("zip", "zip");
  SKIP_WITHOUT_PROGRAM("unzip", "unzip");
  const std::string kLog = MarchLog(3000);
  auto setUp = [&kLog](const ScratchDir& dir) {
    WriteSetup(dir, "ZIP", "old.zip", "OUTSTAT1 OFF\r\nOUTSTAT2 OFF\r\nOUTSTAT3 OFF\r\nOUTSTAT4 OFF\r\n");
    WriteBytes(dir / "fido.log", kLog);
  };
  // A whole run first: the kills fall anywhere in one, on an idle machine (about
  // 0.2 s) as on a loaded one or in a sanitizer build.
  std::chrono::milliseconds whole{};
  RunResult first = TimedWholeRun(setUp, "2026-03-20", whole);
  ASSERT_EQ(first.status, 0) << first.err;
  std::mt19937 random(2026);
  for (int trial = 0; trial < 16; ++trial) {
    SCOPED_TRACE(trial);
    ScratchDir dir;
    setUp(dir);
    BackgroundRun run = StartQuiloIn(dir.path, {}, "2026-03-20");
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % (whole.count() * 5 / 4 + 1)));
    KillQuilo(run);
    FinishQuilo(run);
    RunResult next = RunQuiloIn(dir.path, {}, "2026-03-20");
    EXPECT_EQ(next.status, 0) << next.err;
    std::string all = ReadBytes(dir / "fido.log") + DatedFiles(dir / "tmp") + Archived(dir.path, "ZIP", "old.zip");
    EXPECT_TRUE(Counted(all) == Counted(kLog)) << all.size() << " bytes for " << kLog.size();
  }
}

// A kill between two steps of a hand-over, caught in the state it leaves: the
// next run finishes the hand-over and every old line is there exactly once.
TEST(HandOver, AKillBetweenTwoStepsIsFinishedByTheNextRun) {
  SKIP_WITHOUT_FAKETIME();
  SKIP_WITHOUT_PROGRAM("zip", "zip");
  SKIP_WITHOUT_PROGRAM("unzip", "unzip");
  const std::string kLog = MarchLog(5);
  const std::string kKept = kLog.substr(kLog.find("11 Mar"));  // what ARCLOG 9 keeps on 20 Mar
  // The two parts meet at the first line of 11 March, so kOld followed by kKept is the whole log
  // again, byte for byte.
  const std::string kOld = kLog.substr(0, kLog.size() - kKept.size());
  struct KillCase {
    const char* moment;
    HandOverRecord::State state;
    bool archived;  // the archiver has already stored the dated file and taken it away
  };
  // In the first case the record lags behind the disk: it still says ready although the dated file
  // has its name. In the second the dated file is gone, and the next run has to find its lines in
  // the archive instead of taking them for lost or storing them anew.
  const KillCase kCases[] = {
      {"after the old lines took the dated file's name", HandOverRecord::State::kReady, false},
      {"after the archiver stored and removed the dated file", HandOverRecord::State::kArchiving, true},
  };
  for (const KillCase& c : kCases) {
    SCOPED_TRACE(c.moment);
    ScratchDir dir;
    WriteSetup(dir, "ZIP", "old.zip");
    // In both cases the log was already replaced by its kept lines before the kill, so the old
    // ones exist in one place outside it.
    WriteBytes(dir / "fido.log", kKept);
    WriteBytes(dir / "tmp" / "20260320.log", kOld);
    if (c.archived) {
      // With -m zip deletes the file once it is stored, which leaves the archive holding the lines
      // and TEMP holding the record alone.
      ASSERT_EQ(std::system(("cd '" + dir.path.string() + "' && zip -q -m old.zip tmp/20260320.log").c_str()), 0);
    }
    HandOverRecord record;
    record.state = c.state;
    record.created = 1;
    record.logSize = kLog.size();  // device and inode 0: not the log of now, which replaced it
    WriteRecord(dir, record);

    RunResult next = RunQuiloIn(dir.path, {}, "2026-03-20");
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(ReadBytes(dir / "fido.log"), kKept);
    EXPECT_EQ(Archived(dir.path, "ZIP", "old.zip"), kOld);
    EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});
  }
}

TEST(HandOver, ADatedFileKeptByAFailedNightGoesWithTheNextGoodOne) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  WriteSetup(dir, "ARJ", "old.arj");
  WriteBytes(dir / "QUILO.CFG", ReadBytes(dir / "QUILO.CFG") + "ARCPATH bin\r\n");
  // A stand-in that fails while "fail" exists, and otherwise notes and takes the file.
  fs::create_directory(dir / "bin");
  WriteStandInArchiver(dir / "bin" / "arj", 0, "case \"$1\" in l) ;; *) [ -e fail ] && exit 1;; esac\n");
  const std::string kLog = MarchLog(5);
  WriteBytes(dir / "fido.log", kLog);
  WriteBytes(dir / "fail", "");
  RunResult night1 = RunQuiloIn(dir.path, {}, "2026-03-20");
  EXPECT_EQ(night1.status, 255);
  EXPECT_EQ(night1.err, "Archiver failed, old lines kept in tmp/20260320.log: bin/arj: exit status 1\n");
  fs::remove(dir / "fail");
  WriteBytes(dir / "fido.log", ReadBytes(dir / "fido.log") + "21 Mar 10:00:00  BINKD the next day\r\n");
  RunResult night2 = RunQuiloIn(dir.path, {}, "2026-03-21");
  EXPECT_EQ(night2.status, 0) << night2.err;
  EXPECT_EQ(ReadBytes(dir / "called.txt"),
            "bin/arj\nm\nold.arj\ntmp/20260320.log\nbin/arj\nm\nold.arj\ntmp/20260321.log\n");
  EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});
}

TEST(HandOver, AnArchiveThatCannotBeListedGetsNothing) {
  SKIP_WITHOUT_FAKETIME();
  struct BadArchive {
    const char* arc;
    const char* program;
    const char* content;
    bool directory;
    const char* why;
  };
  const BadArchive kCases[] = {
      {"ZIP", "zip", "not an archive\r\n", false, "Not a zip archive"},
      {"ZIP", "zip", "", false, "Not a zip archive"},
      {"ZIP", "zip", nullptr, true, "it is not a regular file"},
      {"ARJ", "arj", "not an archive\r\n", false, ": exit status "},
      {"ARJ", "arj", "", false, ": exit status "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.arc) + (c.directory ? " directory" : c.content[0] == 0 ? " empty" : " text"));
    SKIP_WITHOUT_PROGRAM(c.program, c.program);
    ScratchDir dir;
    WriteSetup(dir, c.arc, "old.arc");
    const std::string kLog = MarchLog(5);
    WriteBytes(dir / "fido.log", kLog);
    if (c.directory) {
      fs::create_directory(dir / "old.arc");
    } else {
      WriteBytes(dir / "old.arc", c.content);
    }
    // Refused before anything is touched, by the run as by --check: the log keeps every line.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--check"}, {}}) {
      RunResult result = RunQuiloIn(dir.path, arguments, "2026-03-20");
      EXPECT_EQ(result.status, 255);
      EXPECT_TRUE(result.err.starts_with("QUILO.CFG:6: ARCFILE old.arc could not be listed: ")) << result.err;
      EXPECT_TRUE(result.err.ends_with(": move it away or name another archive\n")) << result.err;
      EXPECT_NE(result.err.find(c.why), std::string::npos) << result.err;
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    EXPECT_EQ(ReadBytes(dir / "fido.log"), kLog);
    EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});
    if (!c.directory) {
      EXPECT_EQ(ReadBytes(dir / "old.arc"), c.content);
    }
  }
}

TEST(HandOver, ADamagedRecordLeavesEverythingAsItIs) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  WriteSetup(dir, "ZIP", "old.zip");
  const std::string kLog = MarchLog(5);
  WriteBytes(dir / "fido.log", kLog);
  // The record has a first line and a state but stops there, so nothing in it says which files the
  // hand-over was about. The run has to give up before it cuts the log or touches quilo1.old, the
  // one place with the killed run's lines.
  WriteBytes(dir / "tmp" / "quilo1.rec", "quilo hand-over record 1\nstate ready\n");
  WriteBytes(dir / "tmp" / "quilo1.old", "01 Mar 10:00 old lines of a killed run\r\n");
  RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_NE(result.err.find("quilo1.rec is damaged"), std::string::npos) << result.err;
  EXPECT_EQ(ReadBytes(dir / "fido.log"), kLog);
  EXPECT_EQ(DirectoryEntries(dir / "tmp"), (std::vector<std::string>{"quilo1.old", "quilo1.rec"}));
}

TEST(HandOverRecord, ReadsBackWhatItWroteAndRefusesDamage) {
  HandOverRecord record;
  record.state = HandOverRecord::State::kReady;
  record.created = 1234567890123;
  record.log = "C:\\FIDO\\my log.log";
  record.device = 2049;
  record.inode = 77;
  record.logSize = 31415;
  record.fresh = "tmp\\quilo1.new";
  record.pending = "tmp\\quilo1.old";
  record.dated = "tmp\\20260320.log";
  record.datedSize = -1;
  record.oldLines = 523;
  record.oldBytes = 40211;
  record.oldFirst = "01 Mar";
  record.oldLast = "10 Mar";
  const std::string text = FormatHandOverRecord(record);
  std::optional<HandOverRecord> back = ParseHandOverRecord(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(FormatHandOverRecord(*back), text);
  EXPECT_EQ(back->log, record.log);
  EXPECT_EQ(back->oldFirst, "01 Mar");

  // A record of an earlier version says nothing of its old lines.
  const std::string said = text.substr(text.find("oldlines"), text.find("end\n") - text.find("oldlines"));
  std::string earlier = text;
  earlier.erase(earlier.find(said), said.size());
  back = ParseHandOverRecord(earlier);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->oldLines, -1);
  EXPECT_EQ(back->oldBytes, -1);
  EXPECT_EQ(back->logSize, 31415u);

  const std::string kDamaged[] = {
      "",                               // empty
      text.substr(0, text.size() / 2),  // cut short
      text.substr(0, text.size() - 4),  // no end line
      "x" + text,                       // another first line
      std::string(text).replace(text.find("ready"), 5, "maybe"),
      std::string(text).replace(text.find("31415"), 5, "31x15"),
      text + "more\n",
      std::string(text).erase(text.find("oldbytes"), text.find("oldfirst") - text.find("oldbytes")),  // half said
      std::string(text).replace(text.find("523"), 3, "5 3"),
  };
  for (const std::string& damaged : kDamaged) {
    SCOPED_TRACE(damaged);
    EXPECT_FALSE(ParseHandOverRecord(damaged));
  }
}

TEST(ArchiveContents, ListingsAndFreeNames) {
  const std::string kArj =
      "ARJ32 v 3.10, Copyright (c) 1998-2004, ARJ Software Russia.\n\nProcessing archive: old.arj\n"
      "Filename       Original Compressed Ratio DateTime modified Attributes/GUA BPMGS\n"
      "------------ ---------- ---------- ----- ----------------- -------------- -----\n"
      "20260320.log       1234        456 0.370 26-03-20 12:00:00 -rw-r--r-- ---   0\n"
      "20260320.L01          7          7 1.000 26-03-21 00:05:00 -rw-r--r-- ---   0\n"
      "------------ ---------- ---------- -----\n     2 files       1241        463 0.373\n";
  std::vector<ArchiveEntry> arj = EntriesOfListing("ARJ", kArj);
  ASSERT_EQ(arj.size(), 2u);
  EXPECT_EQ(arj[0].name, "20260320.log");
  // The size is the original one from the first number column, not the compressed 456 beside it.
  // The heading, the dashed lines and the total of 2 files yield no entries.
  EXPECT_EQ(arj[0].size, 1234u);
  EXPECT_EQ(StoredName(arj[1].name), "20260320.L01");

  // This listing has one bare name per line, so blanks belong to the name and the carriage return
  // does not. StoredName then drops the directory and turns the rest to capitals, which lets names
  // be compared whatever their case.
  std::vector<ArchiveEntry> rar = EntriesOfListing("RAR", "logs/20260320.log\r\nfile with blanks.txt\r\n");
  ASSERT_EQ(rar.size(), 2u);
  EXPECT_EQ(StoredName(rar[0].name), "20260320.LOG");
  EXPECT_EQ(rar[1].name, "file with blanks.txt");
  // Any word of another listing may be a name: a false match only costs a free name.
  std::vector<ArchiveEntry> ha = EntriesOfListing("HA", " 20260320.LOG  1234  56%\n");
  EXPECT_EQ(StoredName(ha.front().name), "20260320.LOG");

  EXPECT_EQ(FreeDatedName("20260320.log", {"20260320.LOG"}), "20260320.l01");
  // The first gap is taken, not the number after the highest: with L01 and L03 in use the answer
  // is l02.
  EXPECT_EQ(FreeDatedName("20260320.log", {"20260320.LOG", "20260320.L01", "20260320.L03"}), "20260320.l02");
  std::vector<std::string> all{"20260320.LOG"};
  // Takes L01 to L99 besides the LOG name itself. With two digits there is no further name, and
  // the result is empty rather than a name in use.
  for (int n = 1; n <= 99; ++n) all.push_back("20260320.L" + std::string(n < 10 ? "0" : "") + std::to_string(n));
  EXPECT_FALSE(FreeDatedName("20260320.log", all));
}

TEST(HandOver, AFileStoredByAKilledRunIsRemovedNotStoredTwice) {
  SKIP_WITHOUT_FAKETIME();
  // A run was killed after the archiver had stored the dated file and before the
  // file was removed; an entry of the same name but other lines is another file.
  struct StoredCase {
    const char* arc;
    const char* archive;
    const char* store;
    bool same;
  };
  const StoredCase kCases[] = {
      {"ZIP", "old.zip", "zip -q old.zip tmp/20260320.log", true},
      {"ZIP", "old.zip", "zip -q old.zip tmp/20260320.log", false},
      {"ARJ", "old.arj", "arj a -y old.arj tmp/20260320.log >/dev/null", true},
      {"ARJ", "old.arj", "arj a -y old.arj tmp/20260320.log >/dev/null", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.arc) + (c.same ? " same" : " other"));
    SKIP_WITHOUT_PROGRAM(c.arc == std::string("ZIP") ? "zip" : "arj", c.arc == std::string("ZIP") ? "zip" : "arj");
    SKIP_WITHOUT_PROGRAM("unzip", "unzip");
    ScratchDir dir;
    WriteSetup(dir, c.arc, c.archive);
    // This line lies inside the nine days, so the run moves nothing out of the log and the dated
    // file in TEMP is all it has to deal with.
    const std::string kKept = CrLfLines({"20 Mar 10:00:00  BINKD today"});
    WriteBytes(dir / "fido.log", kKept);
    const std::string kStored = CrLfLines({"01 Mar 10:00:00  BINKD stored", "02 Mar 10:00:00  BINKD stored"});
    const std::string kDated = c.same ? kStored : CrLfLines({"03 Mar 10:00:00  BINKD not stored yet"});
    WriteBytes(dir / "tmp" / "20260320.log", kStored);
    ASSERT_EQ(std::system(("cd '" + dir.path.string() + "' && " + c.store).c_str()), 0);
    // The store commands leave the file in place, and it is then written again with either the
    // stored lines or others. The name matches the entry in both cases, so the contents have to
    // decide.
    WriteBytes(dir / "tmp" / "20260320.log", kDated);
    HandOverRecord record;
    record.state = HandOverRecord::State::kDated;
    WriteRecord(dir, record);

    RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadBytes(dir / "fido.log"), kKept);
    EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});
    // With the same lines the archive must hold them once. With other lines it must hold both
    // sets, which fails if the new file replaces the entry of its name.
    EXPECT_TRUE(Counted(Archived(dir.path, c.arc, c.archive)) == Counted(c.same ? kStored : kStored + kDated));
  }
}

TEST(HandOver, RarAndHaListingsKeepAnEntryFromBeingReplaced) {
  SKIP_WITHOUT_FAKETIME();
  // Stand-ins: the listing shows the dated file's name as each archiver would.
  struct ListingCase {
    const char* arc;
    const char* program;
    const char* listing;
  };
  const ListingCase kCases[] = {
      {"RAR", "rar", "tmp/20260320.log"},
      {"HA", "ha", "  20260320.LOG      1234  56%  2026-03-20 12:00"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arc);
    ScratchDir dir;
    WriteSetup(dir, c.arc, "old.arc", "ARCPATH bin\r\n");
    WriteBytes(dir / "old.arc", "an archive the stand-in lists\r\n");
    fs::create_directory(dir / "bin");
    WriteStandInArchiver(dir / "bin" / c.program, 0,
                         std::string("case \"$1\" in l|lb) echo '") + c.listing + "';; esac\n");
    WriteBytes(dir / "fido.log", MarchLog(2));
    RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
    EXPECT_EQ(result.status, 0) << result.err;
    // The listed name is taken, so the file reaches the archiver as 20260320.l01 although the two
    // listings differ in case, directory and columns.
    EXPECT_EQ(ReadBytes(dir / "called.txt"), "bin/" + std::string(c.program) + "\n" +
                                                 (c.arc == std::string("RAR") ? "mf\n-ep\n" : "aem\n") +
                                                 "old.arc\ntmp/20260320.l01\n");
    EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});
  }
}

}  // namespace quilo

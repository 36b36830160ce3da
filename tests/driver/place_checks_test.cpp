// Whole runs over the places a run writes or reads: every place that would make
// the run fail is named by --check first, with the same line the run refuses
// with, and neither touches anything; a failure that only writing can meet (a
// full disk) says what the run was doing and which setting it concerns.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "history/history_store.hpp"
#include "maintenance/stand_in_archiver.hpp"
#include "support/scratch.hpp"

namespace quilo {

namespace fs = std::filesystem;

namespace {

const std::string kLog = CrLfLines({
    "20 Feb 10:00:00 - a line old enough to be archived",
    "01 Mar 10:00:00 + Incoming call: 9600/ARQ",
    "01 Mar 10:00:02 * 2:50/7, using Skiff",
    "01 Mar 10:00:03 * RECV: [0001.PKT] 100 OK: 00:01, 100 cps",
    "01 Mar 10:00:05 * # 2:50/7 [100/0] 00:00:05, avg 20 cps",
    "02 Mar 09:00:00 - the mailer goes on",
});

// The first three lines of every QUILO.CFG here: the setting of a case is line 4.
const std::string kHead = "LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 3\r\n";

void Sql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A store that a run made, with bytes of its tables' pages overwritten.
void DamagedStore(const fs::path& dir) {
  WriteBytes(dir / "QUILO.CFG", kHead + "HISTORY quilo.db\r\n");
  ASSERT_EQ(RunQuiloIn(dir, {"-q"}).status, 0);
  std::string store = ReadBytes(dir / "quilo.db");
  // The file's second and third pages, by the page size that its header gives (1 for 65536).
  ASSERT_GE(store.size(), 100u);
  const std::size_t header = static_cast<unsigned char>(store[16]) * 256u + static_cast<unsigned char>(store[17]);
  const std::size_t page = header == 1 ? 65536 : header;
  ASSERT_GE(store.size(), 3 * page);
  for (std::size_t i = page; i < 3 * page; i += 7) store[i] = '\xA5';
  WriteBytes(dir / "quilo.db", store);
  fs::remove(dir / "QUILO.CFG");
}

// A tmpfs of 64 KB at the directory, filled to its last byte; false when no
// tmpfs can be mounted here (not root, or not allowed).
bool MountFullTmpfs(const fs::path& directory) {
  fs::create_directories(directory);
  if (mount("tmpfs", directory.c_str(), "tmpfs", 0, "size=64k") != 0) return false;
  std::string filler(4096, 'x');
  FILE* file = std::fopen((directory / "filler").c_str(), "w");
  if (file != nullptr) {
    std::setvbuf(file, nullptr, _IONBF, 0);
    while (std::fwrite(filler.data(), 1, filler.size(), file) == filler.size()) {
    }
    // What is left is less than a block.
    while (std::fwrite("x", 1, 1, file) == 1) {
    }
    std::fclose(file);
  }
  return true;
}

struct Unmount {
  std::vector<fs::path> paths;
  ~Unmount() {
    for (const fs::path& path : paths) umount(path.c_str());
  }
};

}  // namespace

TEST(CheckAndRun, EveryPlaceThatWouldFailTheRunIsRefusedByCheckFirst) {
  SKIP_WITHOUT_FAKETIME();
  struct PlaceCase {
    const char* what;
    std::string settings;                       // after kHead, from line 4
    std::function<void(const fs::path&)> make;  // what stands in the directory
    std::string line;                           // the one line on stderr; "..." at its end: a prefix
  };
  auto none = [](const fs::path&) {};
  auto zipInBin = [](const fs::path& dir) { WriteStandInArchiver(dir / "bin" / "zip", 0); };
  const PlaceCase kCases[] = {
      {"TEMP missing", "TEMP nowhere\r\n", none,
       "QUILO.CFG:4: TEMP nowhere: the directory nowhere does not exist: create it"},
      {"TEMP a file", "TEMP notes\\\r\n", [](const fs::path& dir) { WriteBytes(dir / "notes", "mine\r\n"); },
       "QUILO.CFG:4: TEMP notes: notes is not a directory: name another place"},
      {"report in a missing directory", "OUTSTAT3 out\\q3.out\r\n", none,
       "QUILO.CFG:4: OUTSTAT3 out/q3.out: the directory out does not exist: create it"},
      {"report named .", "OUTSTAT5 .\r\n", none, "QUILO.CFG:4: OUTSTAT5 .: it is a directory: name a file"},
      {"ALLSTAT in a missing directory", "ALLSTAT out\\all.out\r\n", none,
       "QUILO.CFG:4: ALLSTAT out/all.out: the directory out does not exist: create it"},
      {"site two levels down", "HTMLSTAT www\\stat\\index.html\r\n", none,
       "QUILO.CFG:4: HTMLSTAT www/stat/index.html: the directory www/stat does not exist: create it"},
      {"ARCFILE in a missing directory", "ARCLOG 1\r\nARC ZIP\r\nARCPATH bin\r\nARCFILE arc\\old.zip\r\n", zipInBin,
       "QUILO.CFG:7: ARCFILE arc/old.zip: the directory arc does not exist: create it"},
      {"ARCFILE not an archive", "ARCLOG 1\r\nARC ZIP\r\nARCPATH bin\r\nARCFILE old.zip\r\n",
       [&](const fs::path& dir) {
         zipInBin(dir);
         WriteBytes(dir / "old.zip", "not an archive\r\n");
       },
       "QUILO.CFG:7: ARCFILE old.zip could not be listed: Not a zip archive: move it away or name another archive"},
      {"HISTORY in a missing directory", "HISTORY db\\quilo.db\r\n", none,
       "QUILO.CFG:4: HISTORY db/quilo.db: the directory db does not exist: create it"},
      {"HISTORY a directory", "HISTORY quilo.db\r\n",
       [](const fs::path& dir) { fs::create_directory(dir / "quilo.db"); },
       "QUILO.CFG:4: HISTORY quilo.db: it is a directory: name a file"},
      {"HISTORY no SQLite file", "HISTORY quilo.db\r\n",
       [](const fs::path& dir) { WriteBytes(dir / "quilo.db", "the mailer's log, not a store\r\n"); },
       "QUILO.CFG:4: HISTORY quilo.db: file is not a database: move it aside, and the next run starts a new store "
       "from the log"},
      {"HISTORY of another program", "HISTORY quilo.db\r\n",
       [](const fs::path& dir) { Sql(dir / "quilo.db", "CREATE TABLE bills(amount)"); },
       "QUILO.CFG:4: HISTORY quilo.db: a SQLite file, but not a history store of Quilo: move it aside, and the next "
       "run starts a new store from the log"},
      {"HISTORY of a newer Quilo", "HISTORY quilo.db\r\n",
       [](const fs::path& dir) { Sql(dir / "quilo.db", "PRAGMA user_version=7"); },
       "QUILO.CFG:4: HISTORY quilo.db: schema 7 is newer than this Quilo's " + std::to_string(kHistorySchema) +
           ": run that Quilo, or name another store"},
      {"HISTORY damaged", "HISTORY quilo.db\r\n", DamagedStore, "QUILO.CFG:4: HISTORY quilo.db: ..."},
  };
  for (const PlaceCase& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    WriteBytes(dir / "bt.log", kLog);
    c.make(dir.path);
    WriteBytes(dir / "QUILO.CFG", kHead + c.settings + "CUTLOG 5\r\n");
    const auto before = TreeOf(dir.path);
    // --check says it first; the run refuses with the very same line. Neither touches anything.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--check"}, {}}) {
      SCOPED_TRACE(arguments.empty() ? "run" : "--check");
      RunResult result = RunQuiloIn(dir.path, arguments);
      EXPECT_EQ(result.status, 255);
      EXPECT_EQ(result.out, "");
      if (c.line.ends_with("...")) {
        EXPECT_TRUE(result.err.starts_with(c.line.substr(0, c.line.size() - 3))) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
      } else {
        EXPECT_EQ(result.err, c.line + "\n");
      }
      EXPECT_EQ(TreeOf(dir.path), before);
    }
  }
}

TEST(CheckAndRun, OneMissingDirectoryForSeveralOutputsIsOneFindingEach) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  WriteBytes(dir / "bt.log", kLog);
  WriteBytes(dir / "QUILO.CFG",
             kHead +
                 "TEMP out\r\nOUTSTAT1 out\\1.out\r\nOUTSTAT2 OFF\r\nOUTSTAT3 out\\3.out\r\nALLSTAT out\\all.out\r\n"
                 "HISTORY out\\quilo.db\r\nDAYZ 3\r\n");
  const auto before = TreeOf(dir.path);
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--check"}, {}}) {
    RunResult result = RunQuiloIn(dir.path, arguments);
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.err,
              "QUILO.CFG:10: unknown keyword 'DAYZ': the line sets nothing\n"
              "QUILO.CFG:4: TEMP out: the directory out does not exist: create it\n"
              "QUILO.CFG:5: OUTSTAT1 out/1.out: the directory out does not exist: create it\n"
              "QUILO.CFG:7: OUTSTAT3 out/3.out: the directory out does not exist: create it\n"
              "QUILO.CFG:8: ALLSTAT out/all.out: the directory out does not exist: create it\n"
              "QUILO.CFG:9: HISTORY out/quilo.db: the directory out does not exist: create it\n");
    EXPECT_EQ(TreeOf(dir.path), before);
  }
}

TEST(CheckAndRun, TheExampleRunsWithEachOfItsCommentedSettingsTakenIn) {
  SKIP_WITHOUT_FAKETIME();
  const std::string example = ReadBytes(fs::path(QUILO_EXAMPLES) / "QUILO.CFG");
  int taken = 0;
  for (const std::string& line : TextLines(example, "\n")) {
    // A commented setting: ";" right before a keyword, as the example's comments tell the sysop to take away.
    if (line.size() < 2 || line[0] != ';' || line[1] < 'A' || line[1] > 'Z') continue;
    ++taken;
    SCOPED_TRACE(line);
    ScratchDir dir;
    fs::copy_file(fs::path(QUILO_EXAMPLES) / "english.log", dir / "english.log");
    std::string config = example;
    config.erase(config.find(line), 1);
    WriteBytes(dir / "QUILO.CFG", config);
    RunResult check = RunQuiloIn(dir.path, {"--check"});
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.err, "");
    RunResult run = RunQuiloIn(dir.path, {"-q"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::exists(dir / "allstat.out"));
    if (line.starts_with(";HTMLSTAT www/index.html")) {
      EXPECT_NE(check.out.find("\nwould create the directory www for HTMLSTAT\n"), std::string::npos) << check.out;
      EXPECT_TRUE(fs::exists(dir / "www" / "index.html"));
      EXPECT_TRUE(fs::exists(dir / "www" / "index" / "quilo.css"));
    }
  }
  EXPECT_GE(taken, 4);
}

TEST(FailureLines, SayWhatTheRunWasDoingAndNameTheSetting) {
  SKIP_WITHOUT_FAKETIME();
  struct FailureCase {
    const char* what;
    std::string settings;
    // Makes what stands in the directory; false when it cannot be made here.
    std::function<bool(const fs::path&, Unmount&)> make;
    std::string line;  // the last line on stderr
  };
  auto none = [](const fs::path&, Unmount&) { return true; };
  auto fullDirectory = [](const char* name) {
    return [name](const fs::path& dir, Unmount& mounted) {
      if (!MountFullTmpfs(dir / name)) return false;
      mounted.paths.push_back(dir / name);
      return true;
    };
  };
  const FailureCase kCases[] = {
      {"a full report", "OUTSTAT5 /dev/full\r\n", none,
       "Writing report 5 (OUTSTAT5 /dev/full): No space left on device"},
      {"a full joined report", "ALLSTAT /dev/full\r\n", none,
       "Writing the joined report (ALLSTAT /dev/full): No space left on device"},
      // The window's lines are kept in TEMP for the call browser.
      {"a full TEMP", "TEMP tmp\r\nVIEWER ON\r\n", fullDirectory("tmp"),
       "Keeping the window's lines in TEMP (tmp): No space left on device"},
      // The store counts the days it adds with their lines in memory; the window read from it is kept in TEMP
      // for the call browser.
      {"a full TEMP with a store", "TEMP tmp\r\nHISTORY quilo.db\r\nVIEWER ON\r\n", fullDirectory("tmp"),
       "Keeping the window's lines in TEMP (tmp): No space left on device"},
      // An empty window: the cut is the first to write there.
      {"a full TEMP for the cut", "DAYS 0\r\nTEMP tmp\r\nCUTLOG 3\r\n", fullDirectory("tmp"),
       "Cutting the log (LOG bt.log), its working files in TEMP (tmp): No space left on device"},
      {"a full site", "HTMLSTAT www\\index.html\r\n", fullDirectory("www"),
       "Writing the web site (HTMLSTAT www/index.html): No space left on device"},
      {"a report's directory full", "OUTSTAT2 out\\2.out\r\n", fullDirectory("out"),
       "Writing report 2 (OUTSTAT2 out/2.out): No space left on device"},
      // The archive holds the day's name, so the lines go under the next free name, which the line gives.
      {"the archiver failing on a free name", "TEMP tmp\r\nARCLOG 1\r\nARC RAR\r\nARCPATH bin\r\nARCFILE old.rar\r\n",
       [](const fs::path& dir, Unmount&) {
         fs::create_directory(dir / "tmp");
         WriteBytes(dir / "old.rar", "an archive the stand-in lists\r\n");
         WriteStandInArchiver(dir / "bin" / "rar", 1, "case \"$1\" in lb) echo 20260302.log;; esac\n");
         return true;
       },
       "Archiver failed, old lines kept in tmp/20260302.l01: bin/rar: exit status 1"},
  };
  for (const FailureCase& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    Unmount mounted;
    if (!c.make(dir.path, mounted)) {
      std::cout << "[  SKIPPED ] " << c.what << ": no tmpfs can be mounted here\n";
      continue;
    }
    WriteBytes(dir / "bt.log", kLog);
    WriteBytes(dir / "QUILO.CFG", kHead + c.settings);
    RunResult check = RunQuiloIn(dir.path, {"--check"});
    EXPECT_LE(check.status, 1) << check.err;  // nothing is refused: only writing meets these
    RunResult result = RunQuiloIn(dir.path, {"-q"});
    EXPECT_EQ(result.status, 255);
    EXPECT_TRUE(("\n" + result.err).ends_with("\n" + c.line + "\n")) << result.err;
    EXPECT_EQ(result.err.find('\\'), std::string::npos) << result.err;
  }
}

TEST(CheckAndRun, AStoreThatAnotherRunAddsToIsBusyForCheck) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  WriteBytes(dir / "bt.log", kLog);
  WriteBytes(dir / "QUILO.CFG", kHead + "HISTORY quilo.db\r\n");
  ASSERT_EQ(RunQuiloIn(dir.path, {"-q"}).status, 0);
  const std::string store = ReadBytes(dir / "quilo.db");
  // A store that no run has open is read as it is: nothing is made beside it.
  const auto before = TreeOf(dir.path);
  EXPECT_EQ(RunQuiloIn(dir.path, {"--check"}).status, 0);
  EXPECT_EQ(TreeOf(dir.path), before);
  // Another run in the middle of its addition holds the store's write lock.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "quilo.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM readings", nullptr, nullptr, nullptr), SQLITE_OK);
  RunResult busy = RunQuiloIn(dir.path, {"--check"});
  EXPECT_EQ(busy.status, 75);
  EXPECT_EQ(busy.err, "History store: quilo.db (another run is adding to it; try again later)\n");
  EXPECT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_EQ(ReadBytes(dir / "quilo.db"), store);
  // Once it is done the store is sound again.
  RunResult sound = RunQuiloIn(dir.path, {"--check"});
  EXPECT_EQ(sound.status, 0) << sound.err;
}

}  // namespace quilo

/*
 * Runs quilo in scratch directories with a HISTORY store and holds what comes out against runs
 * that read a plain, uncut log. DaysOfCalls builds the mailer's log from one fixture and Config
 * the settings, a run follows under a set date, and ExpectSameOutputs and ExpectSameSite compare
 * the two directories byte for byte. Further tests damage the store, share it between runs or
 * nodes, rotate the log under it, or read it back through --history, --export, SQL and
 * HistoryStore. Nights build on each other: a night's run needs the log and the store that the
 * night before left in the same directory.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "history/history_store.hpp"
#include "support/scratch.hpp"
#include "support/store_sql.hpp"
#include "text/dates.hpp"

namespace quilo {

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(QUILO_FIXTURES) / "reports";

// The plain reports, which must match byte for byte. The web site is not among them, as its index
// differs once there is a store; ExpectSameSite compares it.
const std::vector<std::string> kOutputs = {"allstat.out", "quilo1.out", "quilo2.out", "quilo3.out",
                                           "quilo4.out",  "quilo5.out", "quilo6.out", "quilo7.out"};

// The fixture's calls once for each day from `first` on, every line stamped with its day.
std::string DaysOfCalls(const CivilDate& first, int days) {
  const std::string fixture = ReadBytes(kFixtures / "english" / "english.log");
  std::string log;
  for (int k = 0; k < days; ++k) {
    const std::string stamp = FormatDayStamp(AddDays(first, k));
    // Each piece keeps its own line end, so the log has the fixture's bytes but for the stamps.
    // The walk counts on the fixture's last line ending in a newline too.
    for (std::size_t at = 0; at < fixture.size();) {
      std::size_t end = fixture.find('\n', at);
      std::string line = fixture.substr(at, end - at + 1);
      at = end + 1;
      // A stamped line has its day in the first six characters, "01 Mar" say, with a space in
      // third place; with `first` 24 Feb and k = 1 that becomes "25 Feb". The size is asked first
      // so that line[2] exists, and a shorter line, such as a blank one, goes in unchanged.
      if (line.size() > 6 && line[2] == ' ') line.replace(0, 6, stamp);
      log += line;
    }
  }
  return log;
}

std::string Config(const std::string& more) {
  return "LOG bt.log\r\nLANGUAGE ENG\r\nALLSTAT allstat.out\r\nHTMLSTAT quilo.html\r\n" + more;
}

void ExpectSameOutputs(const fs::path& written, const fs::path& expected) {
  for (std::string name : kOutputs) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadBytes(written / name), ReadBytes(expected / name));
  }
}

// The web site's index without the section that only a store gives (its months
// and the window against the one before), and every page of the site's directory.
std::string WindowPart(std::string page) {
  const std::string entry = "<li><a href=\"#history\">History</a></li>\n";
  if (std::size_t at = page.find(entry); at != std::string::npos) page.erase(at, entry.size());
  // The cut runs from the section's heading up to the next one, which stays. A page that lacks
  // either heading, or has them the other way round, is left whole, and the comparison then shows
  // the difference.
  std::size_t begin = page.find("<h2 id=\"history\">");
  std::size_t end = page.find("<h2 id=\"reports\">");
  if (begin != std::string::npos && end != std::string::npos && begin < end) page.erase(begin, end - begin);
  return page;
}

// The order of the arguments matters: `written` comes from a run with a store and must show the
// history section, so that cutting it out cannot hide its absence. `expected` comes from a run
// without one and is compared uncut.
void ExpectSameSite(const fs::path& written, const fs::path& expected) {
  EXPECT_NE(ReadBytes(written / "quilo.html").find("<h2 id=\"history\">"), std::string::npos);
  EXPECT_EQ(WindowPart(ReadBytes(written / "quilo.html")), ReadBytes(expected / "quilo.html"));
  // The names must agree both ways, so a page too many fails as well as a missing one;
  // quilo-files.txt must be there although its content is passed over below.
  EXPECT_EQ(DirectoryEntries(written / "quilo"), DirectoryEntries(expected / "quilo"));
  for (const std::string& name : DirectoryEntries(expected / "quilo")) {
    // The site's list of its files holds digests of what the pages were made of, not a figure.
    if (name == "quilo-files.txt") continue;
    EXPECT_EQ(ReadBytes(written / "quilo" / name), ReadBytes(expected / "quilo" / name)) << name;
  }
}

}  // namespace

// The same log is reported once without HISTORY and then twice with it. The first of the two runs
// fills the store, the second finds the lines already in it, and neither may change a byte of the
// reports.
TEST(HistoryRun, TheReportsOfTheStoreAreThoseOfTheLog) {
  SKIP_WITHOUT_FAKETIME();
  // The fixture's last call is still open and its last line unfinished.
  std::string log = ReadBytes(kFixtures / "english" / "english.log");
  log += "02 Mar 23:59:59  Recv";
  ScratchDir plain;
  WriteBytes(plain / "bt.log", log);
  WriteBytes(plain / "QUILO.CFG", Config("DAYS 2\r\n"));
  // Run without -q, since its standard output is compared with that of the stored runs below.
  RunResult fromLog = RunQuiloIn(plain.path, {});
  ASSERT_EQ(fromLog.status, 0);
  ScratchDir dir;
  WriteBytes(dir / "bt.log", log);
  WriteBytes(dir / "QUILO.CFG", Config("DAYS 2\r\nHISTORY quilo.db\r\n"));
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    RunResult result = RunQuiloIn(dir.path, {});
    ASSERT_EQ(result.status, 0) << result.err;
    // The store's totals of each new day come from the same analysis, which says its passes for the window alone.
    EXPECT_EQ(result.out, fromLog.out);
    ExpectSameOutputs(dir.path, plain.path);
    ExpectSameSite(dir.path, plain.path);
  }
  // No CUTLOG is set here, so keeping a store must leave the log as it was, its unfinished last
  // line included.
  EXPECT_EQ(ReadBytes(dir / "bt.log"), log);
}

// One run over a log of all eight days sets the expected reports. Against it stand eight nightly
// runs whose log is cut to two days each time, so that the six older days of the last report can
// only come from the store.
TEST(HistoryRun, NightsOfCuttingGiveTheReportsOfTheUncutLog) {
  SKIP_WITHOUT_FAKETIME();
  const CivilDate first{2026, 2, 24};
  constexpr int kNights = 8;
  ScratchDir whole;
  WriteBytes(whole / "bt.log", DaysOfCalls(first, kNights));
  WriteBytes(whole / "QUILO.CFG", Config("DAYS 8\r\nCUTLOG 0\r\n"));
  // Seven days after 24 February 2026, which is 3 March: the window of DAYS 8 ends there and takes
  // in the whole log.
  const std::string lastDay = FormatIsoDate(AddDays(first, kNights - 1));
  RunResult uncut = RunQuiloIn(whole.path, {}, lastDay);
  ASSERT_EQ(uncut.status, 0) << uncut.err;

  // On one thread and on several the store holds the same days, lines and counts.
  std::vector<std::string> stores;
  for (const char* threads : {"THREADS 1\r\n", "THREADS 4\r\n"}) {
    SCOPED_TRACE(threads);
    ScratchDir nightly;
    for (int night = 0; night < kNights; ++night) {
      SCOPED_TRACE(night);
      // The mailer writes the day, and the night's run cuts the log to the last two days.
      std::string log = ReadBytes(nightly / "bt.log");
      WriteBytes(nightly / "bt.log", log + DaysOfCalls(AddDays(first, night), 1));
      WriteBytes(nightly / "QUILO.CFG", Config("DAYS 8\r\nCUTLOG 1\r\nHISTORY quilo.db\r\n" + std::string(threads)));
      RunResult result = RunQuiloIn(nightly.path, {}, FormatIsoDate(AddDays(first, night)));
      ASSERT_EQ(result.status, 0) << result.err;
    }
    // After the last night only 2 and 3 March are left in the log. This shows that the cutting did
    // take place, without which the equal reports below would prove nothing about the store.
    EXPECT_EQ(ReadBytes(nightly / "bt.log"), DaysOfCalls(AddDays(first, kNights - 2), 2));
    ExpectSameOutputs(nightly.path, whole.path);
    ExpectSameSite(nightly.path, whole.path);
    // The packed columns are read as hex, so that each row is one line of text, and the rows are
    // ordered by day, so that the two stores can be compared as strings.
    stores.push_back(StoreSql(nightly / "quilo.db",
                              "SELECT day, lines, size, crc, hex(body), calls, sessions, bytes_in, bytes_out, "
                              "call_count, open_call, hex(call_list) FROM days ORDER BY day"));
  }
  // One row for each of the eight days. Without this count two empty results would pass as equal.
  EXPECT_EQ(std::count(stores[0].begin(), stores[0].end(), '\n'), kNights);
  EXPECT_EQ(stores[1], stores[0]);
}

// The log runs from 20 February to 2 March, so CUTLOG 1 has old days to cut. Finding it unchanged
// shows that the run stopped before its maintenance, not that there was nothing to do.
TEST(HistoryRun, AStoreThatCannotBeUsedStopsTheRunBeforeTheLogIsTouched) {
  SKIP_WITHOUT_FAKETIME();
  const std::string log = DaysOfCalls(CivilDate{2026, 2, 20}, 11);
  struct BadStore {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  // The second store starts with the 16 bytes that open every SQLite database, the closing NUL
  // among them, which is why the length is given. Only the 200 bytes after them give it away.
  const BadStore kStores[] = {
      {"not a SQLite file", "a text file, not a store\r\n", "file is not a database"},
      {"damaged", std::string("SQLite format 3", 16) + std::string(200, 'x'), "file is not a database"},
  };
  for (const auto& c : kStores) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    WriteBytes(dir / "bt.log", log);
    WriteBytes(dir / "quilo.db", c.bytes);
    WriteBytes(dir / "QUILO.CFG", Config("DAYS 2\r\nCUTLOG 1\r\nHISTORY quilo.db\r\n"));
    RunResult result = RunQuiloIn(dir.path, {});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.err, std::string("QUILO.CFG:7: HISTORY quilo.db: ") + c.reason +
                              ": move it aside, and the next run starts a new store from the log\n");
    EXPECT_EQ(ReadBytes(dir / "bt.log"), log);
    EXPECT_FALSE(fs::exists(dir / "quilo1.out"));
  }

  // The store cannot grow (on a full disk SQLite says "database or disk is full").
  ScratchDir dir;
  WriteBytes(dir / "bt.log", log);
  WriteBytes(dir / "QUILO.CFG", Config("DAYS 2\r\nCUTLOG 1\r\nHISTORY quilo.db\r\n"));
  // A limit of 65536 bytes on a file's size takes the place of the full disk. The store passes the
  // settings' check and fails while it is written, so the message names no line of QUILO.CFG, and
  // the old days must still be in the log.
  RunResult result = RunQuiloWithFileSizeLimit(dir.path, 65536);
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(result.err, "History store: quilo.db (disk I/O error: File too large)\n");
  EXPECT_EQ(ReadBytes(dir / "bt.log"), log);
}

// Either case of OFF, spaces around it and a missing value all mean no store. The reports are held
// against those kept with the fixture, not against another run.
TEST(HistoryRun, OffOrEmptyKeepsNoStore) {
  SKIP_WITHOUT_FAKETIME();
  for (const char* line : {"HISTORY OFF\r\n", "HISTORY\r\n", "history  off \r\n"}) {
    SCOPED_TRACE(line);
    ScratchDir dir;
    fs::copy_file(kFixtures / "english" / "english.log", dir / "bt.log");
    WriteBytes(dir / "QUILO.CFG", Config(std::string("DAYS 2\r\n") + line));
    RunResult result = RunQuiloIn(dir.path, {});
    ASSERT_EQ(result.status, 0) << result.err;
    ExpectSameOutputs(dir.path, kFixtures / "english");
    // OFF must not be taken for the name of a store file, in the spelling of the settings or any
    // other tried here.
    EXPECT_FALSE(fs::exists(dir / "OFF"));
    EXPECT_FALSE(fs::exists(dir / "off"));
  }
}

// Both directories get the same four days, but the stored one's log is cut every night and ends
// with 26 and 27 February. The calls of the 24th and 25th can only come from the store, and the
// export must not show the difference.
TEST(HistoryRun, ExportWritesTheCallsOfTheStoreAsTheLogGivesThem) {
  SKIP_WITHOUT_FAKETIME();
  const CivilDate first{2026, 2, 24};
  ScratchDir plain;
  WriteBytes(plain / "bt.log", DaysOfCalls(first, 4));
  WriteBytes(plain / "QUILO.CFG", Config("DAYS 2\r\n"));
  ScratchDir stored;
  for (int night = 0; night < 4; ++night) {
    WriteBytes(stored / "bt.log", ReadBytes(stored / "bt.log") + DaysOfCalls(AddDays(first, night), 1));
    WriteBytes(stored / "QUILO.CFG", Config("DAYS 2\r\nCUTLOG 1\r\nHISTORY quilo.db\r\n"));
    ASSERT_EQ(RunQuiloIn(stored.path, {}, FormatIsoDate(AddDays(first, night))).status, 0);
  }
  for (const char* format : {"json", "csv"}) {
    SCOPED_TRACE(format);
    // Both ends of the range are given, four days in all, which reaches further back than the
    // window of DAYS 2.
    const std::vector<std::string> command = {"--export", format, "2026-02-24", "2026-02-27"};
    RunResult fromLog = RunQuiloIn(plain.path, command, "2026-02-27");
    RunResult fromStore = RunQuiloIn(stored.path, command, "2026-02-27");
    ASSERT_EQ(fromLog.status, 0) << fromLog.err;
    ASSERT_EQ(fromStore.status, 0) << fromStore.err;
    EXPECT_EQ(fromStore.out, fromLog.out);
    EXPECT_EQ(fromStore.err, "");
  }
  // With FROM alone the range ends on 2026-02-27, here both the day of the run and the last day
  // stored.
  RunResult json = RunQuiloIn(stored.path, {"--export", "json", "2026-02-24"}, "2026-02-27");
  EXPECT_EQ(json.out.rfind("{\"format\": 1, \"from\": \"2026-02-24\", \"to\": \"2026-02-27\", \"calls\": [\n", 0), 0u)
      << json.out;
  EXPECT_NE(json.out.find("{\"day\": \"2026-02-24\", \"start\": \"00:13:11\", \"address\": \"2:5020/52\""),
            std::string::npos);
  RunResult csv = RunQuiloIn(stored.path, {"--export", "csv", "2026-02-24", "2026-02-24"}, "2026-02-27");
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 1 + 3);  // the head and the day's three calls

  struct Usage {
    std::vector<std::string> command;
    const char* why;
  };
  // Each of these ends with status 2 and a single line that gives the reason and the usage.
  // 2026-02-30 has the right form but is not in the calendar, and the last pair holds two good
  // days in the wrong order.
  const Usage kUsages[] = {
      {{"--export"}, "one format and at most two days"},
      {{"--export", "xml"}, "\"xml\" is none of json, csv and summary"},
      {{"--export", "json", "2026-02-30"}, "\"2026-02-30\" is no day"},
      {{"--export", "json", "2026-02-27", "2026-02-24"}, "FROM comes after TO"},
  };
  for (const auto& c : kUsages) {
    SCOPED_TRACE(c.why);
    RunResult result = RunQuiloIn(stored.path, c.command, "2026-02-27");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, std::string("quilo --export: ") + c.why +
                              "; usage: quilo --export json|csv|summary [FROM [TO]], days as yyyy-mm-dd\n");
  }
}

// First a sound store is shown, then one with a changed byte in its packed lines, then one with a
// wrong checksum, and last the settings name no store. The log is never cut here, so a fresh store
// can be built from it in between.
TEST(HistoryRun, HistoryShowsWhatTheStoreHoldsAndNamesADamagedDay) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  WriteBytes(dir / "bt.log", DaysOfCalls(CivilDate{2026, 2, 24}, 2));
  WriteBytes(dir / "QUILO.CFG", Config("DAYS 2\r\nHISTORY quilo.db\r\n"));
  ASSERT_EQ(RunQuiloIn(dir.path, {}, "2026-02-25").status, 0);
  RunResult shown = RunQuiloIn(dir.path, {"--history"}, "2026-02-25");
  EXPECT_EQ(shown.status, 0) << shown.err;
  // Each day of the fixture has 34 lines and 3 closed calls, so two days make 68 and 6.
  EXPECT_NE(shown.out.find("History store quilo.db\nDays:  2026-02-24 to 2026-02-25, 2 days stored, 68 lines\n"
                           "Calls: 6 closed calls of 3 links\n"),
            std::string::npos)
      << shown.out;
  EXPECT_NE(shown.out.find("Check: sound"), std::string::npos);

  // A byte of a day's packed lines changed behind the store's back.
  std::string bytes = ReadBytes(dir / "quilo.db");
  // The last frame in the file is taken, whichever day it belongs to. That depends on where SQLite
  // put it, so the check below accepts any day that starts with 2026-02-2.
  std::size_t packed = bytes.rfind("\x28\xb5\x2f\xfd");  // a zstd frame
  ASSERT_NE(packed, std::string::npos);
  // Twelve bytes on, the frame's four-byte mark is still whole, so it looks like a frame and fails
  // only when read. An XOR with a mask other than 0 always changes the byte.
  bytes[packed + 12] = static_cast<char>(bytes[packed + 12] ^ 0x55);
  WriteBytes(dir / "quilo.db", bytes);
  RunResult damaged = RunQuiloIn(dir.path, {"--history"}, "2026-02-25");
  EXPECT_EQ(damaged.status, 255);
  EXPECT_EQ(damaged.err.rfind("quilo.db: damaged: the ", 0), 0u) << damaged.err;
  EXPECT_NE(damaged.err.find(" of 2026-02-2"), std::string::npos) << damaged.err;
  // Nothing of the listing may come out ahead of the damage.
  EXPECT_EQ(damaged.out, "");

  // A day whose checksum is not that of its lines: a run names it and writes no report from it.
  fs::remove(dir / "quilo.db");
  ASSERT_EQ(RunQuiloIn(dir.path, {}, "2026-02-25").status, 0);
  // Removed so that its absence after the refused run shows that this run wrote no report; the run
  // just above has left one.
  fs::remove(dir / "quilo1.out");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "quilo.db").c_str(), &db), SQLITE_OK);
  // Adding 1 always gives another checksum, and the remainder keeps it within 32 bits: 4294967295
  // becomes 0. The lines themselves stay whole, so only the comparison with the checksum can find
  // this.
  const std::string change =
      "UPDATE days SET crc = (crc + 1) % 4294967296 WHERE day = " + std::to_string(DaysFromCivil({2026, 2, 25}));
  EXPECT_EQ(sqlite3_exec(db, change.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  RunResult refused = RunQuiloIn(dir.path, {}, "2026-02-25");
  EXPECT_EQ(refused.status, 255);
  EXPECT_EQ(refused.err, "History store: quilo.db (damaged: the lines of 2026-02-25 do not unpack)\n");
  EXPECT_FALSE(fs::exists(dir / "quilo1.out"));

  WriteBytes(dir / "QUILO.CFG", Config("DAYS 2\r\n"));
  RunResult none = RunQuiloIn(dir.path, {"--history"}, "2026-02-25");
  EXPECT_EQ(none.status, 255);
  EXPECT_EQ(none.err, "QUILO.CFG: HISTORY names no store, so there is no history to show\n");
}

// What reads the store leaves nothing beside it once it ends: no quilo.db-wal, no quilo.db-shm.
TEST(HistoryRun, HistoryAndExportLeaveNothingBesideTheStore) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  WriteBytes(dir / "bt.log", DaysOfCalls(CivilDate{2026, 2, 24}, 2));
  WriteBytes(dir / "QUILO.CFG", Config("DAYS 2\r\nHISTORY quilo.db\r\n"));
  ASSERT_EQ(RunQuiloIn(dir.path, {"-q"}, "2026-02-25").status, 0);
  const std::vector<std::string> before = DirectoryEntries(dir.path);
  // Makes sure that the listing to compare with was taken with the store in place.
  ASSERT_EQ(std::count(before.begin(), before.end(), "quilo.db"), 1);
  // --history stands at both ends, so that it also reads a store that the exports have just used.
  const std::vector<std::vector<std::string>> kCommands = {
      {"--history"}, {"--export", "json"}, {"--export", "csv", "2026-02-24", "2026-02-24"}, {"--history"}};
  for (const auto& command : kCommands) {
    SCOPED_TRACE(command.front() + (command.size() > 1 ? " " + command[1] : ""));
    RunResult result = RunQuiloIn(dir.path, command, "2026-02-25");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(DirectoryEntries(dir.path), before);
  }
}

// The first night's run finds the call without its end and the second reads the end line, so the
// call has to be carried from one run to the next through the store.
TEST(HistoryRun, ACallOverMidnightCountsOnItsDayOnceItEnds) {
  SKIP_WITHOUT_FAKETIME();
  const CivilDate first{2026, 2, 24};
  // The session starts at 23:59:05 and ends at 00:01:00, the 00:01:55 of the end line, which comes
  // first among the second day's lines.
  const std::string days[2] = {
      DaysOfCalls(first, 1) +
          "24 Feb 23:59:00 + Outgoing call: 1:234/5\r\n24 Feb 23:59:05 * Establishing EMSI session\r\n",
      "25 Feb 00:01:00 * # 1:234/5 [100/200] 00:01:55, avg 2 cps\r\n" + DaysOfCalls(AddDays(first, 1), 1)};
  ScratchDir dir;
  WriteBytes(dir / "QUILO.CFG", Config("DAYS 2\r\nHISTORY quilo.db\r\n"));
  for (int night = 0; night < 2; ++night) {
    WriteBytes(dir / "bt.log", ReadBytes(dir / "bt.log") + days[night]);
    ASSERT_EQ(RunQuiloIn(dir.path, {}, FormatIsoDate(AddDays(first, night))).status, 0);
  }
  RunResult shown = RunQuiloIn(dir.path, {"--history"}, "2026-02-25");
  // Three calls for each of the two days and the one over midnight make 7: it is counted once,
  // neither lost nor counted on both days.
  EXPECT_NE(shown.out.find("Calls: 7 closed calls of 3 links\n"), std::string::npos) << shown.out;
}

// Two calls of a day, each claiming as many bytes as a count holds (and two transfers of one
// call likewise): the day that the stored window sums, the store's month, the export's file
// bytes and the site's history section hold at the end of the range, at either end.
TEST(HistoryRun, SumsAtTheTopOfTheirTypesHoldThroughTheStoreTheExportAndTheSite) {
  SKIP_WITHOUT_FAKETIME();
  constexpr long long kMost = std::numeric_limits<long long>::max();
  struct TopCase {
    const char* bytes;  ///< word 7 of each call-end line, without its brackets
    const char* size;   ///< each transfer's size
    long long in;       ///< the day's and the month's bytes in, and the call's file bytes in
    const char* shown;  ///< the site's month row from its bytes in on
  };
  // 4611686018427387904 is 2^62, which a count still holds, but two of them make 2^63, one more
  // than kMost, so the sum has to stop at kMost. The twenty nines are already too large when read.
  // The negative case ends at -kMost, one above the lowest value of the type. Bytes out stay
  // small, 2 x 4096 = 8192, and must not be touched by any of this.
  const TopCase kCases[] = {
      {"99999999999999999999/4096", "99999999999999999999", kMost, "9,223,372,036,854,775,807<td>8,192"},
      {"4611686018427387904/4096", "4611686018427387904", kMost, "9,223,372,036,854,775,807<td>8,192"},
      {"-99999999999999999999/4096", "-99999999999999999999", -kMost, "-9,223,372,036,854,775,807<td>8,192"},
  };
  for (const TopCase& c : kCases) {
    SCOPED_TRACE(c.bytes);
    std::string log;
    // Two calls on one day, each with two transfers: the calls bring the day's and the month's
    // sums to the limit, the transfers the file bytes of a single call.
    for (const char* hour : {"10", "11"}) {
      const std::string at = std::string("01 Mar ") + hour;
      log += CrLfLines({at + ":00:00 + Incoming call: 9600/ARQ", at + ":00:02 * 2:50/7, using Skiff",
                        at + ":00:03 * RECV: [A.ZIP] " + c.size + " OK: 00:01, 100 cps",
                        at + ":00:04 * RECV: [B.ZIP] " + c.size + " OK: 00:01, 100 cps",
                        at + ":00:05 * # 2:50/7 [" + c.bytes + "] 00:00:05, avg 20 cps"});
    }
    ScratchDir dir;
    WriteBytes(dir / "bt.log", log);
    WriteBytes(dir / "QUILO.CFG", Config("DAYS 2\r\nHISTORY quilo.db\r\n"));
    RunResult result = RunQuiloIn(dir.path, {"-q"});
    ASSERT_EQ(result.status, 0) << result.err;
    {
      // The store is open only within this block, so it is closed again before the export reads
      // it.
      HistoryStore store((dir / "quilo.db").string(), HistoryStore::Access::kRead, 0);
      const std::vector<DayTotals> days = store.DailyTotals();
      ASSERT_EQ(days.size(), 1u);
      EXPECT_EQ(days[0].bytesIn, c.in);
      EXPECT_EQ(days[0].bytesOut, 8192);
      const std::vector<MonthTotals> months = store.MonthlyTotals();
      ASSERT_EQ(months.size(), 1u);
      EXPECT_EQ(months[0].bytesIn, c.in);
    }
    RunResult csv = RunQuiloIn(dir.path, {"--export", "csv", "2026-03-01"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::vector<std::string> rows = TextLines(csv.out, "\r\n");
    // The head and one row for each call; rows[1] is the call of 10:00.
    ASSERT_EQ(rows.size(), 3u) << csv.out;
    // a call's files in, files out, file bytes in and file bytes out end its row
    EXPECT_NE(rows[1].find(",2,0," + std::to_string(c.in) + ",0"), std::string::npos) << rows[1];
    const std::string page = ReadBytes(dir / "quilo.html");
    EXPECT_NE(page.find("<tr><td>March 2026<td>0<td>2<td>" + std::string(c.shown) + "\n"), std::string::npos);
  }
}

// Both runs read one log and add to one store, and both must end with 0, so a run that finds the
// store taken has to wait for its turn and then see what the other has stored.
TEST(HistoryRun, TwoRunsAtOnceStoreEachLineOnce) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  const std::string log = DaysOfCalls(CivilDate{2026, 2, 24}, 2);
  WriteBytes(dir / "bt.log", log);
  WriteBytes(dir / "QUILO.CFG", Config("DAYS 2\r\nHISTORY quilo.db\r\n"));
  fs::create_directory(dir / "second");
  // Written out without Config, because the log and the store lie one directory up. The reports go
  // to the second directory, so the two runs do not write over each other's.
  WriteBytes(dir / "second" / "QUILO.CFG",
             "LOG ../bt.log\r\nLANGUAGE ENG\r\nDAYS 2\r\nHISTORY ../quilo.db\r\nALLSTAT allstat.out\r\n");
  // Both are started before either is waited for; finishing the first one here would make them run
  // one after the other.
  BackgroundRun first = StartQuiloIn(dir.path, {}, "2026-02-25");
  BackgroundRun second = StartQuiloIn(dir / "second", {}, "2026-02-25");
  RunResult a = FinishQuilo(first);
  RunResult b = FinishQuilo(second);
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(ReadBytes(dir / "allstat.out"), ReadBytes(dir / "second" / "allstat.out"));
  RunResult shown = RunQuiloIn(dir.path, {"--history"}, "2026-02-25");
  // Lines stored twice would show here as more than 68 lines or more than 6 calls.
  EXPECT_NE(shown.out.find("2 days stored, 68 lines\nCalls: 6 closed calls"), std::string::npos) << shown.out;
  EXPECT_EQ(ReadBytes(dir / "bt.log"), log);
}

}  // namespace quilo

namespace quilo {

// The logs of the two nodes have the same bytes, so the refusal must rest on which file the store
// was begun with, not on what the lines say.
TEST(HistoryRun, TwoNodesOnOneStoreAreRefusedAndTheStoreIsLeftAsItWas) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  const std::string log = DaysOfCalls(CivilDate{2026, 2, 24}, 2);
  for (const char* node : {"node1", "node2"}) {
    fs::create_directory(dir / node);
    WriteBytes(dir / node / "bt.log", log);
    WriteBytes(dir / node / "QUILO.CFG", Config("DAYS 2\r\nCUTLOG 1\r\nHISTORY ../quilo.db\r\n"));
  }
  RunResult first = RunQuiloIn(dir / "node1", {}, "2026-02-25");
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string store = ReadBytes(dir / "quilo.db");
  // Refused with the setting's line before anything is touched, by --check as by the run.
  const auto before = TreeOf(dir.path);
  // The empty list is an ordinary run. It comes after --check, and both are held against the same
  // tree, so neither may leave a trace.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--check"}, {}}) {
    RunResult second = RunQuiloIn(dir / "node2", arguments, "2026-02-25");
    EXPECT_EQ(second.status, 255);
    // The message gives both logs by their full paths, while the settings say only bt.log.
    // canonical also resolves links on the way to the scratch directory, which could otherwise
    // make the texts differ.
    EXPECT_EQ(second.err, "QUILO.CFG:7: HISTORY ../quilo.db: keeps the lines of " +
                              fs::canonical(dir / "node1" / "bt.log").string() + ", not of " +
                              fs::canonical(dir / "node2" / "bt.log").string() +
                              " (one store serves one log): name this log's own store\n");
    EXPECT_EQ(TreeOf(dir.path), before);
  }
  EXPECT_EQ(ReadBytes(dir / "quilo.db"), store);
  EXPECT_EQ(ReadBytes(dir / "node2" / "bt.log"), log);
  EXPECT_FALSE(fs::exists(dir / "node2" / "quilo1.out"));
}

// Four nights with a rotation in the middle of the day must give the reports of one log that was
// never rotated. After that the renamed file is taken away before the run can read its end.
TEST(HistoryRun, ARotatedLogIsFollowedAndALostOneIsNamed) {
  SKIP_WITHOUT_FAKETIME();
  const CivilDate first{2026, 2, 24};
  ScratchDir whole;
  WriteBytes(whole / "bt.log", DaysOfCalls(first, 4));
  WriteBytes(whole / "QUILO.CFG", Config("DAYS 4\r\n"));
  ASSERT_EQ(RunQuiloIn(whole.path, {}, "2026-02-27").status, 0);

  ScratchDir dir;
  WriteBytes(dir / "QUILO.CFG", Config("DAYS 4\r\nHISTORY quilo.db\r\n"));
  for (int night = 0; night < 4; ++night) {
    SCOPED_TRACE(night);
    // The day's calls, half before logrotate renames the log and half in the new one.
    const std::string day = DaysOfCalls(AddDays(first, night), 1);
    // The split lies just after the first line end found from the middle on, so neither file gets
    // a torn line.
    const std::size_t half = day.find('\n', day.size() / 2) + 1;
    WriteBytes(dir / "bt.log", ReadBytes(dir / "bt.log") + day.substr(0, half));
    // The first night has no rotation. From then on each rename replaces the bt.log.1 of the night
    // before, so by the last night the older lines are only in the store, and each run has to
    // finish the renamed file before it starts on the new one.
    if (night > 0) fs::rename(dir / "bt.log", dir / "bt.log.1");
    WriteBytes(dir / "bt.log", ReadBytes(dir / "bt.log") + day.substr(half));
    RunResult result = RunQuiloIn(dir.path, {}, FormatIsoDate(AddDays(first, night)));
    ASSERT_EQ(result.status, 0) << result.err;
  }
  ExpectSameOutputs(dir.path, whole.path);

  // The rotated file gone before the night's run: the lines written to it after the last run are named.
  const std::uint64_t read = fs::file_size(dir / "bt.log");
  // `read` is the log's size as the last run left it, so this line starts exactly at byte `read`,
  // the place the warning must name.
  WriteBytes(dir / "bt.log", ReadBytes(dir / "bt.log") + "27 Feb 23:00:00 a line never read\r\n");
  struct stat old {};
  // Taken while the file still exists: a rename keeps device and inode, but after the removal they
  // can no longer be asked for.
  ASSERT_EQ(stat((dir / "bt.log").c_str(), &old), 0);
  fs::rename(dir / "bt.log", dir / "bt.log.1");
  fs::remove(dir / "bt.log.1");
  WriteBytes(dir / "bt.log", "28 Feb 00:00:01 a new log\r\n");
  RunResult lost = RunQuiloIn(dir.path, {}, "2026-02-28");
  // Status 1 and not 255: the loss is reported as a warning and does not make the run fail.
  EXPECT_EQ(lost.status, 1);
  // The old file by its identity, and the place from which its bytes were never read.
  EXPECT_EQ(lost.err, "History store: quilo.db (bt.log is not the file read last time (device " +
                          std::to_string(old.st_dev) + ", inode " + std::to_string(old.st_ino) +
                          "), and no file beside it holds that one's first " + std::to_string(read) +
                          " bytes: what was written to it from byte " + std::to_string(read) +
                          " on was never read, how much is not known)\n");
}

}  // namespace quilo

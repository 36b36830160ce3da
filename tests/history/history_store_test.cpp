/*
 * Runs the history store against real SQLite files and small mailer logs in scratch directories.
 * Log lines go in through one committed addition, and the result is read back through a separately
 * opened store, so a test sees what reached the file rather than what one object remembers.
 * Between additions the tests grow, rotate, cut or put back the log, or change the store's file
 * with plain SQL, then compare stored day texts, check reports and whole error messages. Stamps
 * carry no year, so each addition is given its reading date, and the expected days follow from it.
 */
#include "history/history_store.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "history/history_adding.hpp"
#include "host/host_error.hpp"
#include "support/scratch.hpp"
#include "support/store_sql.hpp"

namespace quilo {

namespace {

// Runs SQL on the store's file as another program would, bypassing the store.
void RawSql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The message is copied before sqlite3_free releases it, and the result is checked last:
  // ASSERT_EQ returns from this function on failure, which before the close would leave the file
  // open for the test that goes on.
  std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(result, SQLITE_OK) << message;
}

// Opens the store and drops it at once, so the text is that of a failure in opening; an empty
// result means that it opened. With kAdd a missing file is created, with kRead it is a failure.
std::string FailureOf(const std::filesystem::path& file, HistoryStore::Access access = HistoryStore::Access::kAdd) {
  try {
    HistoryStore store(file.string(), access, 0.1);
    return "";
  } catch (const HostError& error) {
    return error.what();
  }
}

// The store names days by this running number, so neighbouring days differ by 1, across a month's
// or a year's end too.
long long Day(int year, int month, int day) { return DaysFromCivil(CivilDate{year, month, day}); }

// The reading date of the additions that name none; it is what puts stamps such as "19 Mar" into
// 2026.
const CivilDate kMarch20{2026, 3, 20};

// Adds the log to the store in one transaction, as a run does.
HistoryAddition Add(const ScratchDir& dir, const std::string& log, const CivilDate& today = kMarch20) {
  // No log is named on opening here, so it is AddNewLogLines that compares the log with the one
  // the store keeps.
  HistoryStore store((dir / "quilo.db").string(), HistoryStore::Access::kAdd, 1);
  store.Begin();
  HistoryAddition addition = AddNewLogLines(store, (dir / log).string(), today);
  store.Commit();
  return addition;
}

std::string Stored(const ScratchDir& dir, long long day) {
  HistoryStore store((dir / "quilo.db").string(), HistoryStore::Access::kRead, 1);
  return store.DayLines(day).value_or("<none>");
}

}  // namespace

TEST(MergeDayLines, LeavesOutWhatIsHeldAndPutsTheRestInByTime) {
  struct MergeCase {
    const char* what;
    const char* held;
    const char* incoming;
    const char* merged;
  };
  // Lines are matched whole and by count: held once and incoming twice gives two, not three. An
  // undated line counts with the stamped line before it, which is why the empty lines after a and
  // after b both stay. New lines go in by time, but a line that follows a held one in its log
  // stays behind it even when its stamp is earlier, as 08:00:00 after 09:00:00 shows.
  const MergeCase kCases[] = {
      {"the log grew", "19 Mar 10:00:00 a\n", "19 Mar 10:00:00 a\n19 Mar 11:00:00 b\n",
       "19 Mar 10:00:00 a\n19 Mar 11:00:00 b\n"},
      {"the same lines again", "19 Mar 10:00:00 a\n19 Mar 11:00:00 b\n", "19 Mar 10:00:00 a\n19 Mar 11:00:00 b\n",
       "19 Mar 10:00:00 a\n19 Mar 11:00:00 b\n"},
      {"a cut log holds a part", "19 Mar 10:00:00 a\n19 Mar 11:00:00 b\n", "19 Mar 11:00:00 b\n",
       "19 Mar 10:00:00 a\n19 Mar 11:00:00 b\n"},
      {"a rotated log holds the rest", "19 Mar 10:00:00 a\n\n", "19 Mar 11:00:00 b\n\n",
       "19 Mar 10:00:00 a\n\n19 Mar 11:00:00 b\n\n"},
      {"an older part read after a newer one", "19 Mar 11:00:00 b\n\n", "19 Mar 10:00:00 a\n\n",
       "19 Mar 10:00:00 a\n\n19 Mar 11:00:00 b\n\n"},
      {"a restored backup goes on after what was stored since", "19 Mar 10:00:00 a\n19 Mar 11:00:00 b\n",
       "19 Mar 10:00:00 a\n19 Mar 12:00:00 c\n", "19 Mar 10:00:00 a\n19 Mar 11:00:00 b\n19 Mar 12:00:00 c\n"},
      {"a clock set back keeps the log's order", "19 Mar 10:00:00 a\n19 Mar 09:00:00 b\n",
       "19 Mar 10:00:00 a\n19 Mar 09:00:00 b\n19 Mar 08:00:00 c\n",
       "19 Mar 10:00:00 a\n19 Mar 09:00:00 b\n19 Mar 08:00:00 c\n"},
      {"a line that ends a longer one is another line", "19 Mar 10:00:00 a 19 Mar 10:00:00 b\n", "19 Mar 10:00:00 b\n",
       "19 Mar 10:00:00 a 19 Mar 10:00:00 b\n19 Mar 10:00:00 b\n"},
      {"the same line twice is kept twice", "19 Mar 10:00:00 a\n", "19 Mar 10:00:00 a\n19 Mar 10:00:00 a\n",
       "19 Mar 10:00:00 a\n19 Mar 10:00:00 a\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MergeDayLines(c.held, c.incoming), c.merged);
  }
}

TEST(AddNewLogLines, StoresEachLineOnceWhateverHappensToTheLog) {
  ScratchDir dir;
  const std::string day19 = "19 Mar 10:00:00 first\r\n\r\n19 Mar 23:00:00 second\r\n";
  // The last line has no line end, as when the mailer is still writing it.
  WriteBytes(dir / "bt.log", day19 + "20 Mar 01:00:00 third\r\n20 Mar 02:00");
  HistoryAddition first = Add(dir, "bt.log");
  EXPECT_TRUE(first.wholeLog);
  EXPECT_EQ(first.changedDays, (std::vector<long long>{Day(2026, 3, 19), Day(2026, 3, 20)}));
  EXPECT_EQ(Stored(dir, Day(2026, 3, 19)), "19 Mar 10:00:00 first\n\n19 Mar 23:00:00 second\n");
  // The unfinished last line waits until the mailer ends it.
  EXPECT_EQ(Stored(dir, Day(2026, 3, 20)), "20 Mar 01:00:00 third\n");
  // The place reached is a byte offset into the log with its CRs, just past the last finished
  // line: 49 bytes for the 19th and 23 for "20 Mar 01:00:00 third" with its CR LF make 72. Were
  // the unfinished "20 Mar 02:00" counted in, its rest would later be read as a line without a
  // stamp.
  EXPECT_EQ(first.storedTo, day19.size() + 23);

  // Grown: only the new part is read.
  WriteBytes(dir / "bt.log", day19 + "20 Mar 01:00:00 third\r\n20 Mar 02:00:00 fourth\r\n");
  HistoryAddition grown = Add(dir, "bt.log");
  EXPECT_FALSE(grown.wholeLog);
  EXPECT_EQ(grown.changedDays, (std::vector<long long>{Day(2026, 3, 20)}));
  EXPECT_EQ(Stored(dir, Day(2026, 3, 20)), "20 Mar 01:00:00 third\n20 Mar 02:00:00 fourth\n");

  // Read again unchanged: nothing changes.
  EXPECT_TRUE(Add(dir, "bt.log").changedDays.empty());

  // Cut (a new file with the recent lines) and restored from an older backup: nothing is stored twice.
  WriteBytes(dir / "cut.log", "20 Mar 01:00:00 third\r\n20 Mar 02:00:00 fourth\r\n");
  // Writing under another name and renaming makes bt.log a different file, not the old one with
  // other bytes, so the place reached in the old file says nothing about this one.
  std::filesystem::rename(dir / "cut.log", dir / "bt.log");
  EXPECT_TRUE(Add(dir, "bt.log").changedDays.empty());
  WriteBytes(dir / "old.log", day19 + "20 Mar 01:00:00 third\r\n");
  std::filesystem::rename(dir / "old.log", dir / "bt.log");
  // This copy lacks "fourth", which the store has: reading the whole log again adds what is new
  // and takes nothing away.
  HistoryAddition restored = Add(dir, "bt.log");
  EXPECT_TRUE(restored.wholeLog);
  EXPECT_TRUE(restored.changedDays.empty());

  // Rotated: the new log goes on with the rest of the day.
  WriteBytes(dir / "new.log", "20 Mar 03:00:00 fifth\r\n");
  std::filesystem::rename(dir / "new.log", dir / "bt.log");
  Add(dir, "bt.log");
  EXPECT_EQ(Stored(dir, Day(2026, 3, 19)), "19 Mar 10:00:00 first\n\n19 Mar 23:00:00 second\n");
  EXPECT_EQ(Stored(dir, Day(2026, 3, 20)), "20 Mar 01:00:00 third\n20 Mar 02:00:00 fourth\n20 Mar 03:00:00 fifth\n");
}

TEST(AddNewLogLines, AStampTakesItsYearAsLogCuttingDoes) {
  ScratchDir dir;
  // Read on 02 Jan: December's lines are last year's, a line of tomorrow this year's.
  WriteBytes(dir / "bt.log", "undated before any stamp\r\n30 Dec 10:00:00 old\r\nundated\r\n03 Jan 00:00:01 ahead\r\n");
  // Up to tomorrow a stamp belongs to the current year: read on 2 January 2027, "03 Jan" is 2027
  // and "30 Dec" falls back to 2026. An undated line takes the day of the stamp before it; the
  // first line has none before it and is stored under no day.
  HistoryAddition addition = Add(dir, "bt.log", CivilDate{2027, 1, 2});
  EXPECT_EQ(addition.changedDays, (std::vector<long long>{Day(2026, 12, 30), Day(2027, 1, 3)}));
  EXPECT_EQ(Stored(dir, Day(2026, 12, 30)), "30 Dec 10:00:00 old\nundated\n");
}

TEST(AddNewLogLines, AnAdditionThatIsNotCommittedLeavesNothing) {
  ScratchDir dir;
  WriteBytes(dir / "bt.log", "19 Mar 10:00:00 first\r\n");
  {
    // The store goes out of scope with its transaction open, which must undo the addition.
    HistoryStore store((dir / "quilo.db").string(), HistoryStore::Access::kAdd, 1);
    store.Begin();
    AddNewLogLines(store, (dir / "bt.log").string(), kMarch20);
  }
  EXPECT_EQ(Stored(dir, Day(2026, 3, 19)), "<none>");
  // The place reached in the log must be undone together with the lines. If it stayed, this second
  // addition would begin after the line and find no changed day.
  EXPECT_EQ(Add(dir, "bt.log").changedDays.size(), 1u);
}

TEST(HistoryStore, KeepsALineAsItsBytesWhateverItHolds) {
  ScratchDir dir;
  const std::string line = "19 Mar 10:00:00 '); DROP TABLE days; -- \"x\" \xE0\xAE\x00?";
  WriteBytes(dir / "bt.log", line + "\r\n");
  Add(dir, "bt.log");
  // A quote and a semicolon in a log line must not end an SQL statement, and bytes that are no
  // complete UTF-8 must come back unchanged. Just the line end differs: CR LF is stored as LF.
  EXPECT_EQ(Stored(dir, Day(2026, 3, 19)), line + "\n");
}

TEST(HistoryStore, WritesItsSchemaVersionAndWal) {
  ScratchDir dir;
  { HistoryStore store((dir / "quilo.db").string(), HistoryStore::Access::kAdd, 1); }
  // A plain connection reads what the file itself records; write-ahead mode is kept in the file,
  // so it shows after the store has closed.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "quilo.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM pragma_user_version, pragma_journal_mode", -1, &statement, nullptr);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(statement, 0), kHistorySchema);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)), "wal");
  // The column text above belongs to the statement and is gone once that is finalized, so the
  // comparisons come first.
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

TEST(HistoryStore, NamesTheFileAndTheReasonOfEachFailure) {
  ScratchDir dir;
  const std::filesystem::path file = dir / "quilo.db";
  WriteBytes(file, "this is the mailer's log, not a store\r\n");
  EXPECT_EQ(FailureOf(file), "History store: " + file.string() + " (file is not a database)");

  std::filesystem::remove(file);
  // The file has a version but no tables, and the version is what gets named: a newer schema is
  // told apart from a foreign file.
  RawSql(file, "PRAGMA user_version=7");
  EXPECT_EQ(FailureOf(file), "History store: " + file.string() + " (schema 7 is newer than this Quilo's " +
                                 std::to_string(kHistorySchema) + ")");

  std::filesystem::remove(file);
  // Here the version is left at 0, so the strange table alone gives the file away.
  RawSql(file, "CREATE TABLE bills(amount)");
  EXPECT_EQ(FailureOf(file), "History store: " + file.string() + " (a SQLite file, but not a history store of Quilo)");

  std::filesystem::remove(file);
  // Opening to read must not create the file; the opening to add right after this does.
  EXPECT_EQ(FailureOf(file, HistoryStore::Access::kRead), "History store: " + file.string() + " (no such file)");
  { HistoryStore store(file.string(), HistoryStore::Access::kAdd, 1); }
  // Root may write whatever the mode bits say, so the read-only failure cannot be brought about
  // under that user.
  if (geteuid() != 0) {
    chmod(file.c_str(), 0444);
    EXPECT_EQ(FailureOf(file), "History store: " + file.string() + " (read-only)");
    // Write permission returns before the next part, which would otherwise fail as read-only and
    // not as locked.
    chmod(file.c_str(), 0644);
  }

  // Another process holds the write lock for longer than the store waits.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first change as a plain
  // BEGIN does.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  try {
    HistoryStore store(file.string(), HistoryStore::Access::kAdd, 0.1);
    store.Begin();
    ADD_FAILURE() << "a locked store was written";
  } catch (const HostError& error) {
    EXPECT_EQ(std::string(error.what()), "History store: " + file.string() + " (database is locked)");
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}

TEST(HistoryStore, ChecksEveryDayAndItsCalls) {
  ScratchDir dir;
  WriteBytes(dir / "bt.log", "19 Mar 10:00:00 a\r\n20 Mar 10:00:00 b\r\n");
  Add(dir, "bt.log");
  {
    HistoryStore store((dir / "quilo.db").string(), HistoryStore::Access::kAdd, 1);
    store.Begin();
    // The figures after the day are its calls, its sessions and its bytes in and out; the list
    // then holds one entry for the one session. Three calls with one session is sound, since the
    // check compares sessions with the list.
    store.PutDayIndex({Day(2026, 3, 19), 3, 1, 100, 200}, {{Day(2026, 3, 19), "10:00:00", "2:5020/1", 1, 100, 200}});
    store.PutDayIndex({Day(2026, 3, 20), 1, 1, 5, 6}, {{Day(2026, 3, 20), "10:00:00", "2:5020/2", 2, 5, 6}});
    store.Commit();
    EXPECT_TRUE(store.Check().empty());
    HistorySummary summary = store.Summary();
    EXPECT_EQ(summary.firstDay, Day(2026, 3, 19));
    EXPECT_EQ(summary.lastDay, Day(2026, 3, 20));
    // The summary counts listed calls, one for each of the two days, while the month below adds
    // the index figures: 3 + 1 calls, 1 + 1 sessions, 100 + 5 bytes in and 200 + 6 out.
    EXPECT_EQ(summary.calls, 2);
    EXPECT_EQ(summary.links, 2);
    std::vector<MonthTotals> months = store.MonthlyTotals();
    ASSERT_EQ(months.size(), 1u);
    EXPECT_EQ(months[0].year, 2026);
    EXPECT_EQ(months[0].month, 3);
    EXPECT_EQ(months[0].calls, 4);
    EXPECT_EQ(months[0].sessions, 2);
    EXPECT_EQ(months[0].bytesIn, 105);
    EXPECT_EQ(months[0].bytesOut, 206);
  }
  // Each day is harmed in another way: the 20th gets a body that does not unpack, the 19th a call
  // count that no longer fits its one session.
  RawSql(dir / "quilo.db", "UPDATE days SET body = x'00112233' WHERE day = " + std::to_string(Day(2026, 3, 20)) +
                               "; UPDATE days SET call_count = 0 WHERE day = " + std::to_string(Day(2026, 3, 19)));
  HistoryStore store((dir / "quilo.db").string(), HistoryStore::Access::kRead, 1);
  // The fault in the lines is listed before the fault in the calls, although its day is the later
  // one; the comparison depends on that order.
  EXPECT_EQ(store.Check(), (std::vector<std::string>{"the lines of 2026-03-20 do not unpack to what was stored",
                                                     "the calls of 2026-03-19 do not match its sessions"}));
  try {
    store.DayLines(Day(2026, 3, 20));
    ADD_FAILURE() << "a damaged day was read";
  } catch (const HostError& error) {
    EXPECT_EQ(std::string(error.what()),
              "History store: " + (dir / "quilo.db").string() + " (damaged: the lines of 2026-03-20 do not unpack)");
  }
}

TEST(HistoryStore, ACallListHoldsAnyByteAndADamagedOneIsFound) {
  ScratchDir dir;
  WriteBytes(dir / "bt.log", "19 Mar 10:00:00 a\r\n");
  Add(dir, "bt.log");
  const std::string file = (dir / "quilo.db").string();
  // A list separates its fields with tabs and ends each call with a line feed, so a tab, a line
  // feed or a backslash inside a text must be escaped to come back as itself. The counts take -1
  // and the largest 64-bit value.
  const StoredCall odd{Day(2026, 3, 19), "10:00\t00\\", "2:50/8\t9\n\\t\x1b", 2, -1, 9223372036854775807};
  {
    HistoryStore store(file, HistoryStore::Access::kAdd, 1);
    store.Begin();
    store.PutDayIndex({Day(2026, 3, 19), 0, 1, -1, 9223372036854775807}, {odd});
    store.Commit();
    std::vector<StoredCall> calls = store.DayCalls(Day(2026, 3, 19));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].startClock, odd.startClock);
    EXPECT_EQ(calls[0].address, odd.address);
    EXPECT_EQ(calls[0].direction, 2);
    EXPECT_EQ(calls[0].bytesIn, -1);
    EXPECT_EQ(calls[0].bytesOut, 9223372036854775807);
    EXPECT_TRUE(store.Check().empty());
  }
  // Lists of one call that the store does not write.
  const char* const kDamaged[] = {
      "10:00:00\t2:50/8\t9\t1\t200\t300\n",  // a raw tab in the address: six fields
      "10:00:00\t2:50/8\t1\t200\n",          // four fields
      "10:00:00\t2:50\\x\t1\t200\t300\n",    // an escape that is none
      "10:00:00\t2:50/8\\\t1\t200\t300\n",   // an escape at a field's end
      "10:00:00\t2:50/8\t1\t2OO\t300\n",     // a count that is no number
      "10:00:00\t2:50/8\t7\t200\t300\n",     // a direction that is none
      "10:00:00\t2:50/8\t1\t200\t300",       // no line end
  };
  // The update has no WHERE because the store holds a single day, and it replaces the list left by
  // the pass before, so the cases do not add up. The day's lines stay whole, hence exactly one
  // fault.
  for (const char* list : kDamaged) {
    SCOPED_TRACE(list);
    RawSql(dir / "quilo.db", "UPDATE days SET call_list = " + PackedSqlLiteral(list));
    HistoryStore store(file, HistoryStore::Access::kRead, 1);
    EXPECT_EQ(store.Check(), std::vector<std::string>{"the calls of 2026-03-19 do not unpack to what was stored"});
  }
}

}  // namespace quilo

namespace quilo {

namespace {

// Keeps the file and its earlier bytes, as a mailer does, and creates the file when a rotation has
// just renamed it away.
void Append(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::app) << text;
}

// Stored days have bare LF line ends, so expected texts built from log bytes lose their CRs first.
std::string WithoutCr(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

}  // namespace

TEST(AddNewLogLines, ALineThatComesAgainInALaterRunOfItsDayIsStoredAgain) {
  struct Again {
    const char* what;
    std::string first;
    std::string later;
  };
  // In a log that has merely grown, position decides and not content. For the whole day again, a
  // merge by count would find both lines held and keep two; reading on from the place reached must
  // give four.
  const Again kAgain[] = {
      {"the same text in the same second", "20 Mar 10:00:00 same\r\n", "20 Mar 10:00:00 same\r\n"},
      {"an empty line after the same line", "20 Mar 10:00:00 a\r\n\r\n", "\r\n\r\n"},
      {"the whole day again", "20 Mar 10:00:00 a\r\n20 Mar 10:00:01 b\r\n",
       "20 Mar 10:00:00 a\r\n20 Mar 10:00:01 b\r\n"},
  };
  for (const auto& c : kAgain) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    WriteBytes(dir / "bt.log", c.first);
    Add(dir, "bt.log");
    Append(dir / "bt.log", c.later);
    HistoryAddition later = Add(dir, "bt.log");
    // Shows that the log was read on from its place; a whole reading would have merged the
    // repeated lines away.
    EXPECT_FALSE(later.wholeLog);
    EXPECT_EQ(Stored(dir, Day(2026, 3, 20)), WithoutCr(c.first + c.later));
  }
}

TEST(AddNewLogLines, AWeekOfRotatedOrRestoredLogsStoresEveryLineOnce) {
  namespace fs = std::filesystem;
  using Act = void (*)(const ScratchDir&, int night);
  // A null step means that nothing happens at that point of the night. The warnings are the sum
  // over all seven nights.
  struct Mishap {
    const char* what;
    Act dawn;     // before the night's first line
    Act rotated;  // between the night's lines
    std::size_t warnings;
  };
  const Mishap kMishaps[] = {
      {"logrotate create", nullptr,
       [](const ScratchDir& dir, int) {
         // The older file moves on first, since renaming bt.log to bt.log.1 would overwrite it.
         if (fs::exists(dir / "bt.log.1")) fs::rename(dir / "bt.log.1", dir / "bt.log.2");
         fs::rename(dir / "bt.log", dir / "bt.log.1");  // the mailer makes a new bt.log at its next line
       },
       0},
      {"logrotate copytruncate", nullptr,
       [](const ScratchDir& dir, int night) {
         fs::copy_file(dir / "bt.log", dir / ("bt.log-202603" + std::to_string(14 + night)));
         // The log stays the same file and just its length drops to 0, so it cannot be told from a
         // grown log by being another file.
         fs::resize_file(dir / "bt.log", 0);
       },
       0},
      {"a backup put back",
       [](const ScratchDir& dir, int night) {
         // Copied at dawn of night 1, the backup holds night 0 alone. After night 4 puts it back,
         // the log lacks nights 1 to 3, which the store must still keep.
         if (night == 1) fs::copy_file(dir / "bt.log", dir / "backup");
         if (night == 4) fs::rename(dir / "backup", dir / "bt.log");
       },
       nullptr, 1},
  };
  for (const auto& c : kMishaps) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    std::vector<std::string> written(7);
    std::size_t warnings = 0;
    for (int night = 0; night < 7; ++night) {
      const CivilDate day = AddDays(CivilDate{2026, 3, 14}, night);
      const std::string stamp = FormatDayStamp(day);
      // Repeated text, undated lines, and the same line again after the rotation.
      const std::string morning =
          stamp + " 00:10:00 morning\r\n" + stamp + " 03:00:00 same\r\n" + stamp + " 03:00:00 same\r\n\r\n";
      // The evening repeats the morning's last stamped line and its empty line. Counted against
      // the morning's two, this third "same" would be taken as held, yet it must be stored.
      const std::string evening = stamp + " 03:00:00 same\r\n\r\n" + stamp + " 20:00:00 evening\r\n";
      if (c.dawn != nullptr) c.dawn(dir, night);
      Append(dir / "bt.log", morning);
      // The morning has not been read when the log is rotated, so the addition after the evening
      // must fetch it from the renamed or copied file as well as the evening from bt.log. Night 0
      // has no rotation: there is no store yet that knows a place in the log.
      if (c.rotated != nullptr && night > 0) c.rotated(dir, night);
      Append(dir / "bt.log", evening);
      written[static_cast<std::size_t>(night)] = WithoutCr(morning + evening);
      warnings += Add(dir, "bt.log", day).warnings.size();
    }
    EXPECT_EQ(warnings, c.warnings);
    // Compared after the whole week, so a later night that changed an earlier day would show too.
    for (int night = 0; night < 7; ++night) {
      EXPECT_EQ(Stored(dir, Day(2026, 3, 14 + night)), written[static_cast<std::size_t>(night)]) << night;
    }
  }
}

TEST(HistoryStore, KeepsTheLinesOfOneLogAndRefusesAnotherReadOnly) {
  namespace fs = std::filesystem;
  ScratchDir dir;
  fs::create_directory(dir / "a");
  fs::create_directory(dir / "b");
  WriteBytes(dir / "a" / "bt.log", "19 Mar 10:00:00 node a\r\n");
  WriteBytes(dir / "b" / "bt.log", "19 Mar 10:00:00 node b\r\n");
  // The first addition ties the store to this log.
  Add(dir, "a/bt.log");
  const std::string store = (dir / "quilo.db").string();
  // Taken before the refused opening, to prove that refusing writes nothing to the store's file.
  const std::string bytes = ReadBytes(dir / "quilo.db");
  const std::string refusal = "History store: " + store + " (keeps the lines of " +
                              fs::canonical(dir / "a" / "bt.log").string() + ", not of " +
                              fs::canonical(dir / "b" / "bt.log").string() + " (one store serves one log))";
  try {
    HistoryStore other(store, HistoryStore::Access::kAdd, 0.1, (dir / "b" / "bt.log").string());
    ADD_FAILURE() << "another node's log was taken";
  } catch (const HostError& error) {
    EXPECT_EQ(std::string(error.what()), refusal);
  }
  EXPECT_EQ(ReadBytes(dir / "quilo.db"), bytes);
  // StoreRefusal gives the bare reason, so the expected text is cut from after the first "(" to
  // before the final ")": the start moves by 1 and the length is the rest less 2. This needs a
  // store path without a "(".
  EXPECT_EQ(StoreRefusal(store, (dir / "b" / "bt.log").string()),
            refusal.substr(refusal.find('(') + 1, refusal.size() - refusal.find('(') - 2));
  try {
    Add(dir, "b/bt.log");  // opened without naming its log, the addition refuses it
    ADD_FAILURE() << "another node's lines were added";
  } catch (const HostError& error) {
    EXPECT_EQ(std::string(error.what()), refusal);
  }
  EXPECT_EQ(Stored(dir, Day(2026, 3, 19)), "19 Mar 10:00:00 node a\n");

  // The log moved to a new name (and LOG with it): the store follows the file.
  fs::rename(dir / "a" / "bt.log", dir / "a" / "fido.log");
  Append(dir / "a" / "fido.log", "19 Mar 11:00:00 renamed\r\n");
  EXPECT_EQ(StoreRefusal(store, (dir / "a" / "fido.log").string()), "");
  EXPECT_FALSE(Add(dir, "a/fido.log").wholeLog);
  EXPECT_EQ(Stored(dir, Day(2026, 3, 19)), "19 Mar 10:00:00 node a\n19 Mar 11:00:00 renamed\n");
  // The name the store first knew now belongs to another file; since the store has followed the
  // renamed log, this one is refused.
  WriteBytes(dir / "a" / "bt.log", "19 Mar 12:00:00 a new file under the old name\r\n");
  EXPECT_NE(StoreRefusal(store, (dir / "a" / "bt.log").string()), "");
}

TEST(HistoryStore, RefusesAForeignOrDamagedFileAndLeavesItAsItWas) {
  namespace fs = std::filesystem;
  struct Damage {
    const char* what;
    void (*harm)(const fs::path& store);
    const char* reason;
  };
  // Two reasons hold fixed numbers that follow the store's format. 262144 is the whole size of a
  // store made from this two-line log, and 2 is the current schema; a change of page layout or
  // schema changes the expected texts.
  const Damage kDamages[] = {
      {"a foreign SQLite file",
       [](const fs::path& store) {
         fs::remove(store);
         RawSql(store, "CREATE TABLE t(x); INSERT INTO t VALUES(1)");
       },
       "a SQLite file, but not a history store of Quilo"},
      {"cut short", [](const fs::path& store) { fs::resize_file(store, fs::file_size(store) - 2984); },
       "damaged: cut short, 2984 of its 262144 bytes are missing"},
      {"a newer schema", [](const fs::path& store) { RawSql(store, "PRAGMA user_version = 99"); },
       "schema 99 is newer than this Quilo's 2"},
  };
  for (const auto& c : kDamages) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    WriteBytes(dir / "bt.log", "19 Mar 10:00:00 a\r\n20 Mar 10:00:00 b\r\n");
    Add(dir, "bt.log");
    c.harm(dir / "quilo.db");
    // Read after the harm and before the opening, so the later comparison sees only what the
    // refused opening did.
    const std::string bytes = ReadBytes(dir / "quilo.db");
    EXPECT_EQ(FailureOf(dir / "quilo.db"), "History store: " + (dir / "quilo.db").string() + " (" + c.reason + ")");
    EXPECT_EQ(ReadBytes(dir / "quilo.db"), bytes);  // a switch to the write-ahead journal changes the header
  }

  // A day whose bytes, size or checksum are not its own is named, not read.
  const char* const kChanges[] = {
      "UPDATE days SET size = size + 1", "UPDATE days SET crc = (crc + 1) % 4294967296",
      "UPDATE days SET body = CAST(substr(body, 1, 12) || x'55' || substr(body, 14) AS BLOB)"};
  // Each change breaks one thing that a day's lines are checked against. The checksum wraps at 2
  // to the power 32, so 4294967295 becomes 0 and stays in range. The last change puts another
  // value in byte 13 of the body and keeps its length.
  for (const char* change : kChanges) {
    SCOPED_TRACE(change);
    ScratchDir dir;
    // The line is long enough to pack to more than 12 bytes; with a shorter body the last change
    // would lengthen it instead of replacing a byte.
    WriteBytes(dir / "bt.log", "20 Mar 10:00:00 a line that packs to more than a few bytes\r\n");
    Add(dir, "bt.log");
    RawSql(dir / "quilo.db", change);
    HistoryStore store((dir / "quilo.db").string(), HistoryStore::Access::kRead, 1);
    EXPECT_EQ(store.Check(), (std::vector<std::string>{"the lines of 2026-03-20 do not unpack to what was stored"}));
    try {
      store.DayLines(Day(2026, 3, 20));
      ADD_FAILURE() << "a damaged day was read";
    } catch (const HostError& error) {
      EXPECT_NE(std::string(error.what()).find("(damaged: the lines of 2026-03-20 do not unpack)"), std::string::npos);
    }
  }
}

}  // namespace quilo

namespace quilo {

TEST(AddNewLogLines, ALogPutBackThatDatesItsOldLinesAYearApartAddsThemOnce) {
  namespace fs = std::filesystem;
  ScratchDir dir;
  WriteBytes(dir / "bt.log", "01 Mar 07:00:00 a\r\n02 Mar 12:00:05 b\r\n");
  Add(dir, "bt.log");
  // Put back from a copy, and then a stamp months ahead: read whole, the old lines date a year back.
  WriteBytes(dir / "copy", "01 Mar 07:00:00 a\r\n02 Mar 12:00:05 b\r\n02 Jun 00:00:01 ahead\r\n01 Mar 07:00:01 c\r\n");
  // The rename makes this another file, so it is read whole and every line is dated anew.
  fs::rename(dir / "copy", dir / "bt.log");
  // Read on 20 March 2026, "02 Jun" lies beyond tomorrow and belongs to 2025. Lines a and b stand
  // before it and so date to March 2025 in this reading, while c after it is of 2026. The store
  // has a and b under 2026 already and must know them again there, not store them a second time a
  // year back.
  Add(dir, "bt.log");
  EXPECT_EQ(Stored(dir, Day(2025, 3, 1)), "<none>");
  EXPECT_EQ(Stored(dir, Day(2025, 3, 2)), "<none>");
  EXPECT_EQ(Stored(dir, Day(2025, 6, 2)), "02 Jun 00:00:01 ahead\n");
  // Line c is the one new line of this day and joins a, which was stored by the first addition.
  EXPECT_EQ(Stored(dir, Day(2026, 3, 1)), "01 Mar 07:00:00 a\n01 Mar 07:00:01 c\n");
  EXPECT_EQ(Stored(dir, Day(2026, 3, 2)), "02 Mar 12:00:05 b\n");
}

}  // namespace quilo

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/stored_window.hpp"
#include "history/history_adding.hpp"
#include "history/history_store.hpp"
#include "support/call_lines.hpp"
#include "support/scratch.hpp"
#include "support/store_sql.hpp"

namespace quilo {

namespace {

// Thirteen months of a node's log to 20 Mar 2026: a call each morning and one
// over each midnight; the 5th of each month holds the same lines every year,
// so that a day is held a year apart; 10 Mar comes again after 20 Mar (two logs
// joined).
std::string YearOfLog() {
  std::string log;
  const CivilDate first{2025, 2, 20};
  std::string closing;  // the end of the call begun before midnight
  for (int i = 0; i <= 393; ++i) {
    const CivilDate date = AddDays(first, i);
    const std::string stamp = FormatDayStamp(date);
    const int packet = date.day == 4 || date.day == 5 ? 5 : i;
    log += closing;
    log += IncomingCallLines(stamp, "2:5020/" + std::to_string(packet % 7 + 1), packet, 1000 + packet);
    log += CrLfLines({stamp + " 23:59:58 + Incoming call: 9600/ARQ", stamp + " 23:59:59 * 2:463/1, using Skiff"});
    const std::string next = FormatDayStamp(AddDays(date, 1));
    closing = CrLfLines({next + " 00:00:03 * # 2:463/1 [" + std::to_string(packet) + "/0] 00:00:05, avg 20 cps"});
  }
  log += closing;
  log += IncomingCallLines("10 Mar", "2:5020/99", 9999, 77);
  return log;
}

// A call on a few days a season apart, the 5th of March in both years with the same lines.
std::string SparseLog() {
  std::string log;
  for (const char* day : {"05 Mar", "01 May", "01 Jul", "01 Sep", "01 Nov", "01 Jan", "05 Mar"}) {
    log += IncomingCallLines(day, "2:5020/1", 5, 500);
  }
  return log;
}

// The log into the store as a run adds it, the days gathered, packed and counted
// on `workers` threads; counted on the way, or afterwards from the store.
void AddOnWorkers(const ScratchDir& dir, unsigned workers, bool onTheWay) {
  HistoryStore store((dir / "quilo.db").string(), HistoryStore::Access::kAdd, 1);
  store.Begin();
  const LogLanguage language = LogLanguageOf(Language::kEnglish);
  const DayCounter count = StoredDayCounter(language, (dir / "").string());
  const HistoryAddition addition = AddNewLogLines(store, (dir / "bt.log").string(), CivilDate{2026, 3, 20},
                                                  LogChange::kAsFound, workers, onTheWay ? &count : nullptr);
  EXPECT_EQ(addition.countedDays.empty(), !onTheWay || addition.changedDays.empty());
  IndexStoredDays(store, addition.changedDays, language, (dir / "").string(), workers, addition.countedDays);
  store.Commit();
}

}  // namespace

TEST(AddNewLogLines, OnWorkersStoresAndCountsEveryDayAsOneThreadDoes) {
  namespace fs = std::filesystem;
  struct LogCase {
    const char* what;
    std::string log;
    const char* cutFrom;  // the first line of the log after its cut
    const char* stored;   // days, calls
  };
  // A day whose lines the store holds a year before is not stored again (5 Mar 2026); 20 Mar grows.
  const LogCase kLogs[] = {{"thirteen months", YearOfLog(), "18 Feb 10:00:00", "394|787\n"},
                           {"a few days", SparseLog(), "01 Jan 10:00:00", "8|9\n"}};
  for (const LogCase& c : kLogs) {
    SCOPED_TRACE(c.what);
    const std::string cut = c.log.substr(c.log.find(c.cutFrom));
    std::vector<std::string> stores;
    // One thread, counted from the store; then on workers, counted on the way.
    for (const auto& [workers, onTheWay] : {std::pair{0u, false}, {0u, true}, {1u, true}, {5u, true}}) {
      SCOPED_TRACE(std::to_string(workers) + (onTheWay ? " workers, counted on the way" : " workers"));
      ScratchDir dir;
      // Imported whole; then cut and read again by count; then grown, read by place; then rotated.
      WriteBytes(dir / "bt.log", c.log);
      AddOnWorkers(dir, workers, onTheWay);
      WriteBytes(dir / "cut", cut);
      fs::rename(dir / "cut", dir / "bt.log");
      AddOnWorkers(dir, workers, onTheWay);
      WriteBytes(dir / "bt.log", cut + IncomingCallLines("20 Mar", "2:5020/1", 4242, 4242));
      AddOnWorkers(dir, workers, onTheWay);
      // Rotated: the old file gets a call begun before midnight, the new one its end and the next day.
      fs::rename(dir / "bt.log", dir / "bt.log.1");
      WriteBytes(dir / "bt.log.1", ReadBytes(dir / "bt.log.1") + CrLfLines({"20 Mar 23:59:50 + Incoming call: 9600/ARQ",
                                                                            "20 Mar 23:59:51 * 2:463/2, using Skiff"}));
      WriteBytes(dir / "bt.log", CrLfLines({"21 Mar 00:00:09 * # 2:463/2 [808/0] 00:00:19, avg 42 cps"}) +
                                     IncomingCallLines("21 Mar", "2:5020/3", 4343, 4343));
      AddOnWorkers(dir, workers, onTheWay);
      stores.push_back(StoreSql(dir / "quilo.db",
                                "SELECT day, lines, size, crc, hex(body), calls, sessions, bytes_in, bytes_out, "
                                "call_count, open_call, hex(call_list) FROM days ORDER BY day"));
      EXPECT_EQ(StoreSql(dir / "quilo.db", "SELECT count(*), sum(call_count) FROM days"), c.stored);
    }
    for (std::size_t i = 1; i < stores.size(); ++i) EXPECT_EQ(stores[i], stores[0]) << i;
  }
}

}  // namespace quilo

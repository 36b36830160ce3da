#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analysis/stored_window.hpp"
#include "analysis/window_analysis.hpp"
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

// What a day's row of the store says of its calls, counted as the window of the
// day and the next read together: "day|dials|sessions|in|out|calls|open".
std::string CountedTogether(HistoryStore& store, long long day, const LogLanguage& language,
                            const std::string& scratchDir) {
  std::vector<std::pair<long long, std::string>> texts;
  for (long long each : {day, day + 1}) {
    if (std::optional<std::string> lines = store.DayLines(each); lines && !lines->empty()) {
      texts.emplace_back(each, *lines);
    }
  }
  std::size_t next = 0;
  std::optional<long long> handed;
  const WindowModel model = AnalyseWindow(
      [&](std::string_view& block) {
        if (next == texts.size()) return handed.reset(), false;
        handed = texts[next].first;
        block = texts[next++].second;
        return true;
      },
      WindowDays{day, day + 1, day + 2, [&handed] { return handed; }}, language, scratchDir, AnalysisDepth::kCalls);
  long long dials = 0, sessions = 0, in = 0, out = 0;
  bool open = false;
  for (const auto& [dialDay, count] : model.dialsByDay) dials += dialDay == day ? count : 0;
  for (const Call& call : model.calls) {
    if (model.DayOf(call) != day) continue;
    open = open || !call.closed;
    if (!call.closed) continue;
    ++sessions;
    in += call.bytesIn;
    out += call.bytesOut;
  }
  return std::to_string(day) + "|" + std::to_string(dials) + "|" + std::to_string(sessions) + "|" + std::to_string(in) +
         "|" + std::to_string(out) + "|" + std::to_string(sessions) + "|" + (open ? "1" : "0") + "\n";
}

}  // namespace

TEST(IndexStoredDays, CountsADayAsItsLinesAndTheNextDaysReadTogetherGive) {
  // Calls over midnight, one open for a whole day, calls of short lines whose
  // word slots the window's last lines fill (the next day's), a dial before a
  // call that ends the next day.
  const std::string log =
      IncomingCallLines("01 Mar", "2:5020/1", 1, 100) +
      CrLfLines(
          {"01 Mar 23:59:00 + Dialing node, 2:5020/2, -Unpublished-", "01 Mar 23:59:30 + Outgoing call: 2:5020/2",
           "02 Mar 00:01:00 * # 2:5020/2 [10/20] 00:01:30, avg 0 cps", "", "02 Mar 08:00:00 + Incoming call: 9600",
           "02 Mar 08:00:05 * # 3:3/3", "02 Mar 09:00:00 + Outgoing call: 4:4/4", "02 Mar 09:00:05 * # 4:4/4",
           "02 Mar 23:00:00 + Incoming call: 9600", "03 Mar 10:00:00 * 5:5/5, using Skiff",
           "04 Mar 01:00:00 * # 5:5/5 [7/8] 26:00:00, avg 0 cps", "04 Mar 09:30:00 * one two three four five six"}) +
      IncomingCallLines("04 Mar", "2:5020/9", 9, 900) + IncomingCallLines("05 Mar", "2:5020/1", 5, 500) +
      CrLfLines({"06 Mar 08:00:00 + Incoming call: 9600", "06 Mar 08:00:05 * # 3:3/3",
                 "07 Mar 09:30:00 * # 7:7/7 [77/88] 00:00:05, avg 1 cps"});
  ScratchDir dir;
  WriteBytes(dir / "bt.log", log);
  AddOnWorkers(dir, 2, true);
  HistoryStore store((dir / "quilo.db").string(), HistoryStore::Access::kRead, 1);
  const LogLanguage language = LogLanguageOf(Language::kEnglish);
  std::string together;
  for (long long day : store.DaysBetween(0, DaysFromCivil(CivilDate{2027, 1, 1}))) {
    together += CountedTogether(store, day, language, (dir / "").string());
  }
  EXPECT_EQ(StoreSql(dir / "quilo.db",
                     "SELECT day, calls, sessions, bytes_in, bytes_out, call_count, open_call FROM days ORDER BY day"),
            together);
  EXPECT_EQ(std::count(together.begin(), together.end(), '\n'), 7);
}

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

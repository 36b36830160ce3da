#include "analysis/failed_calls.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/model.hpp"

namespace quilo {

namespace {

// What one row says: address, stamp, day key, dials, busy, others.
struct Expected {
  std::string address;
  std::string day;
  long long dayKey;
  long long dials;
  long long busy;
  long long other;
};

void ExpectRows(const FailedCalls& failed, const std::vector<Expected>& expected) {
  ASSERT_EQ(failed.rows.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const FailedCallsRow& row = failed.rows[i];
    EXPECT_EQ(row.address, expected[i].address);
    EXPECT_EQ(row.day, expected[i].day);
    EXPECT_EQ(row.dayKey, expected[i].dayKey);
    EXPECT_EQ(row.counts.dials, expected[i].dials);
    EXPECT_EQ(row.counts.busy, expected[i].busy);
    EXPECT_EQ(row.counts.other, expected[i].other);
  }
}

}  // namespace

TEST(DialScorer, EachDialCountsByTheLineThatAnswersIt) {
  // An undated window: the days are the stamps' places in the file's order.
  DialScorer scorer;
  // A failure that answers no dial line is a redial of the address dialled last: a dial and its failure.
  scorer.Failure({0, "01 Mar", 0}, DialEventKind::kBusy);  // no dial before it: the empty address
  scorer.Dial({10, "01 Mar", 0}, "2:5020/1");
  scorer.Failure({20, "01 Mar", 0}, DialEventKind::kBusy);
  scorer.Failure({30, "01 Mar", 0}, DialEventKind::kBusy);  // no open dial: the address dialled last
  scorer.Dial({32, "01 Mar", 0}, "3:3/3");
  scorer.Failure({36, "02 Mar", 0}, DialEventKind::kBusy);  // past midnight: on the dial's own day
  scorer.Dial({40, "02 Mar", 0}, "2:5020/1");
  scorer.CallStart({50, "02 Mar", 0}, true);  // the dial connected
  scorer.Dial({60, "02 Mar", 0}, "1:1/1");
  scorer.CallStart({70, "02 Mar", 0}, false);  // an incoming call: the dial found nothing
  scorer.Dial({80, "01 Mar", 0}, "1:1/1");     // the stamp seen first keeps its place
  const WindowModel model;
  EXPECT_EQ(scorer.DialsByDay(model), (std::vector<std::pair<long long, long long>>{}));
  const FailedCalls failed = scorer.Score(model);
  ExpectRows(failed, {{"", "01 Mar", 0, 1, 1, 0},
                      {"1:1/1", "01 Mar", 0, 1, 0, 1},  // still open at the window's end
                      {"1:1/1", "02 Mar", 1, 1, 0, 1},
                      {"2:5020/1", "01 Mar", 0, 2, 2, 0},
                      {"3:3/3", "01 Mar", 0, 1, 1, 0}});
  EXPECT_EQ(failed.totals.busy, 4);
  EXPECT_EQ(failed.totals.dials, 6);
  // No row counts more failures than dials.
  for (const FailedCallsRow& row : failed.rows) EXPECT_LE(row.counts.Failed(), row.counts.dials) << row.address;
  EXPECT_EQ(failed.dialLines, (std::vector<std::uint64_t>{0, 10, 20, 30, 32, 36, 40, 60, 80}));
}

TEST(DialScorer, OneStampOfTwoYearsIsTwoDaysOfADatedWindow) {
  DialScorer scorer;
  scorer.Dial({0, "02 Mar", 1}, "1:1/1");
  scorer.Dial({10, "02 Mar", 2}, "1:1/1");  // the next run: a year on
  scorer.Dial({20, "02 Mar", 2}, "1:1/1");
  WindowModel model;
  model.dates = {{0, 19783}, {10, 20148}};
  EXPECT_EQ(scorer.DialsByDay(model), (std::vector<std::pair<long long, long long>>{{19783, 1}, {20148, 2}}));
  ExpectRows(scorer.Score(model), {{"1:1/1", "02 Mar", 19783, 1, 0, 1}, {"1:1/1", "02 Mar", 20148, 2, 0, 2}});
}

}  // namespace quilo

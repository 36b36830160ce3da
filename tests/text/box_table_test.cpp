#include "text/box_table.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "text/cp866.hpp"

namespace quilo {

namespace {

std::string Cell(FieldKind kind, std::size_t width, const CellValue& value) {
  std::string cell;
  AppendField(cell, {kind, width}, value);
  return cell;
}

}  // namespace

TEST(BoxTable, FramesAndHeadsFollowTheColumnsWidths) {
  const BoxTable table{{
      {{FieldKind::kCount, 4}, {FieldKind::kCount, 4}},
      {{FieldKind::kBlank, 1}, {FieldKind::kText, 5}},
      {{FieldKind::kRate, 4}},
  }};
  EXPECT_EQ(table.Widths(), (std::vector<std::size_t>{8, 6, 4}));
  EXPECT_EQ(BoxRule(RuleKind::kTop, table), Cp866("┌────────┬──────┬────┐"));
  EXPECT_EQ(BoxRule(RuleKind::kMiddle, table), Cp866("├────────┼──────┼────┤"));
  EXPECT_EQ(BoxRule(RuleKind::kBottom, table), Cp866("└────────┴──────┴────┘"));
  EXPECT_EQ(BoxHead(table, {"   C   O", " Name of it", "CPS"}), Cp866("│   C   O│ Name │CPS │"));
  EXPECT_EQ(BoxRow(table, {12, 345, "abcdefg", 12345}), Cp866("│  12 345│ abcde│9999│"));
}

// A number too wide for its field is written in a shorter form with its unit,
// exactly as wide as the field: never wider, never the old "%" mark.
TEST(BoxTable, TooWideValuesTakeAShorterFormOfTheirField) {
  struct Case {
    FieldKind kind;
    std::size_t width;
    long long value;
    const char* text;
  };
  const Case kCases[] = {
      // counts: whole while they fit, then thousands, millions, ... with one decimal where it fits
      {FieldKind::kCount, 4, 9999, "9999"},
      {FieldKind::kCount, 4, 12345, " 12k"},
      {FieldKind::kCount, 5, 123456, " 123k"},
      {FieldKind::kCount, 6, 1234567, " 1235k"},
      {FieldKind::kCount, 4, 2345678, "2.3M"},
      {FieldKind::kCount, 4, 2147483647, "2.1G"},
      {FieldKind::kCount, 4, LLONG_MAX, "9.2E"},
      {FieldKind::kCount, 4, -12345, "-12k"},
      {FieldKind::kCount, 4, LLONG_MIN + 1, " -9E"},
      // bytes: grouped while they fit, then binary megabytes and up
      {FieldKind::kBytes, 11, 999999999, "999,999,999"},
      {FieldKind::kBytes, 11, 1000000000, "   953.7 MB"},
      {FieldKind::kBytes, 11, 2111885749, " 2,014.1 MB"},
      {FieldKind::kBytes, 11, 123456789012LL, " 117,738 MB"},
      {FieldKind::kBytes, 11, LLONG_MAX, " 8,192.0 PB"},
      {FieldKind::kBytes, 11, -LLONG_MAX, "-8,192.0 PB"},
      {FieldKind::kBytes, 15, LLONG_MAX, " 8,388,608.0 TB"},
      // kilobytes: a byte sum in whole kilobytes, then as bytes too wide are
      {FieldKind::kKilobytes, 6, 102398976, "99,999"},
      {FieldKind::kKilobytes, 6, 102399488, " 98 MB"},
      {FieldKind::kKilobytes, 7, 12345678911LL, "11.5 GB"},
      {FieldKind::kKilobytes, 6, LLONG_MAX, "8.0 EB"},
      // times: the clock while it fits, then days and hours, days, years
      {FieldKind::kClock, 8, 359999, "99:59:59"},
      {FieldKind::kClock, 8, 360005, "4d 04h  "},
      {FieldKind::kClock, 8, 2250704, "26d 01h "},
      {FieldKind::kClock, 8, 400LL * 86400 + 7200, "400d 02h"},
      {FieldKind::kClock, 8, INT_MAX, "24855d  "},
      {FieldKind::kClock, 8, 86400LL * 9999999, "9999999d"},
      {FieldKind::kClock, 8, 86400LL * 365 * 10000000, "10000ky "},
      {FieldKind::kClock, 8, LLONG_MAX, "292471My"},
      {FieldKind::kClock, 8, -5, "00:00:-5"},
      {FieldKind::kClock, 8, -360005, "-4d 04h "},
      // rates: capped at 9999, never wider than their field
      {FieldKind::kRate, 4, 12345, "9999"},
      {FieldKind::kRate, 4, 7, "7   "},
      {FieldKind::kRate, 4, INT_MIN, "-214"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    std::string cell = Cell(c.kind, c.width, c.value);
    EXPECT_EQ(cell, c.text);
    EXPECT_EQ(cell.size(), c.width);
    EXPECT_EQ(cell.find('%'), std::string::npos);
  }
  EXPECT_EQ(Cell(FieldKind::kRateText, 4, "12345"), "9999");
  EXPECT_EQ(Cell(FieldKind::kRateText, 4, "12"), "12  ");
}

// Values side by side in one column keep a blank between them, so that four
// counts of four columns each never read as one number.
TEST(BoxTable, ANumberAfterAnotherKeepsABlankInFront) {
  const BoxTable table{{
      {{FieldKind::kCount, 4}, {FieldKind::kCount, 4}, {FieldKind::kCount, 4}, {FieldKind::kCount, 4}},
  }};
  EXPECT_EQ(BoxRow(table, {2305, 1923, 1554, 168}), Cp866("│2305  2k  2k 168│"));
  EXPECT_EQ(BoxRow(table, {999, 999, 999, 999}), Cp866("│ 999 999 999 999│"));
  EXPECT_EQ(BoxRow(table, {0, 0, 200000, 0}), Cp866("│   0   0 .2M   0│"));
  EXPECT_EQ(BoxRow(table, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}), Cp866("│2.1G  2G  2G  2G│"));
}

}  // namespace quilo

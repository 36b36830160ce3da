/*
 * Checks the report of four ranked blocks: on-line time, bytes in, bytes out and CPS, largest
 * first and at most ten rows each. Every block sorts the order left by the one before and keeps
 * ties in place, so the expected order of a block depends on those above it. WriteTop sets the
 * links' figures directly, stage.Write produces report 5, and TopTens or RankedAddresses gives the
 * form to compare.
 */
#include "reports/top_tens.hpp"

#include <gtest/gtest.h>

#include "reports/report_stage.hpp"
#include "reports/summary.hpp"
#include "text/cp866.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

const char* const kHead[] = {
    "┌───────────────────────┬──────────┬─────────────────┬─────────────────┬──────┐",
    "│ Address               │ On-line  │ In              │ Out             │ CPS  │",
    "├───────────────────────┼──────────┼─────────────────┼─────────────────┼──────┤",
};
const char* const kBottom = "└───────────────────────┴──────────┴─────────────────┴─────────────────┴──────┘";

// A link's figures as the top tens rank them.
struct Figures {
  std::string address;
  long long bytesIn;
  long long bytesOut;
  long long onlineSeconds;
  long long cps;
};

// This only hands the figures to the stage and writes no file; stage.Write has to follow. The
// figures go in as finished totals, so a test may pick a CPS that does not follow from the bytes
// and seconds.
void WriteTop(ReportStage& stage, const std::vector<Figures>& links) {
  std::vector<std::pair<std::string, LinkTotals>> totals;
  for (const Figures& link : links) {
    LinkTotals figures;
    figures.bytesIn = link.bytesIn;
    figures.bytesOut = link.bytesOut;
    // On-line time is the sum of both directions, so one of them can carry it all.
    figures.incomingSeconds = link.onlineSeconds;
    figures.cps = link.cps;
    totals.emplace_back(link.address, figures);
  }
  stage.Totals(totals);
}

// There must be four blocks, in the order of the captions, as the loop below indexes them
// unchecked. An empty block keeps its caption, heading and bottom border.
std::vector<std::string> TopTens(const std::vector<std::vector<std::string>>& blocks) {
  const char* const kCaptions[] = {"TopTen On-Line", "TopTen In", "TopTen Out", "TopTen CPS"};
  std::vector<std::string> lines = {"> TopTens (02 Mar)", ""};
  for (int b = 0; b < 4; ++b) {
    lines.insert(lines.end(), {kCaptions[b], kHead[0], kHead[1], kHead[2]});
    lines.insert(lines.end(), blocks[b].begin(), blocks[b].end());
    lines.insert(lines.end(), {kBottom, ""});
  }
  lines.push_back(kBannerLine);
  return lines;
}

// The addresses of the rows of each block, in their order.
std::vector<std::vector<std::string>> RankedAddresses(const std::string& report) {
  // The report is CP866, where the bar is a single byte. Converting the prefix too makes its size
  // 2, so the 22 bytes after it are exactly the address characters.
  const std::string kRowStart = Cp866("│ ");
  std::vector<std::vector<std::string>> blocks;
  std::size_t at = 0;
  for (std::size_t end; (end = report.find("\r\n", at)) != std::string::npos; at = end + 2) {
    std::string line = report.substr(at, end - at);
    // The title "> TopTens" starts with ">" and so opens no block.
    if (line.starts_with("TopTen")) blocks.emplace_back();
    // Border lines begin with other characters than the bar, and the heading row is left out by
    // its "Address" text. What remains are link rows, which come after a caption, so blocks.back()
    // exists.
    if (line.starts_with(kRowStart) && !line.starts_with(kRowStart + "Address")) {
      blocks.back().push_back(std::string(TrimBlanks(line.substr(kRowStart.size(), 22))));
    }
  }
  return blocks;
}

}  // namespace

// On-line times 5, 7, 5 and 9 rank 9, 7, 5, 5, the two fives in their earlier
// order, and every row keeps its link's other figures.
TEST(TopTensReport, RanksLargestFirstKeepingTies) {
  ReportStage stage;
  WriteTop(stage, {{"a", 1, 0, 5, 1}, {"b", 2, 0, 7, 2}, {"c", 3, 0, 5, 3}, {"d", 4, 0, 9, 4}});
  stage.Write(WriteTopTensReport, 5);
  // Only the first block is compared, from its caption to its bottom border.
  const std::string block =
      Cp866Lines({"TopTen On-Line", kHead[0], kHead[1], kHead[2],
                  "│ d                     │ 00:00:09 │               4 │               0 │    4 │",
                  "│ b                     │ 00:00:07 │               2 │               0 │    2 │",
                  "│ a                     │ 00:00:05 │               1 │               0 │    1 │",
                  "│ c                     │ 00:00:05 │               3 │               0 │    3 │", kBottom});
  EXPECT_NE(stage.Report(5).find(block), std::string::npos);
}

TEST(TopTensReport, EqualKeysKeepTheOrderOfTheBlockBefore) {
  ReportStage stage;
  WriteTop(stage, {
                      {"1:1/1", 100, 10, 50, 7},
                      {"2:2/2", 300, 10, 50, 12},
                      {"3:3/3", 100, 30, 70, 7},
                      {"4:4/4", 300, 20, 10, 12345},
                  });
  stage.Write(WriteTopTensReport, 5);
  const std::string a = "│ 1:1/1                 │ 00:00:50 │             100 │              10 │    7 │";
  const std::string b = "│ 2:2/2                 │ 00:00:50 │             300 │              10 │   12 │";
  const std::string c = "│ 3:3/3                 │ 00:01:10 │             100 │              30 │    7 │";
  const std::string d = "│ 4:4/4                 │ 00:00:10 │             300 │              20 │ 9999 │";
  // Traced: on-line times 70, 50, 50, 10 give c, a, b, d. Bytes in then put b and d (300) before c
  // and a (100). Bytes out give c (30), d (20) and the tied b, a, which keep the order of the In
  // block, not the input order. CPS ranks d first by its full 12345, though the cell shows 9999.
  EXPECT_EQ(stage.Report(5), Cp866Lines(TopTens({{c, a, b, d}, {b, d, c, a}, {c, d, b, a}, {d, b, c, a}})));
}

TEST(TopTensReport, NoLinksGiveFourEmptyBlocks) {
  ReportStage stage;
  WriteTop(stage, {});
  stage.Write(WriteTopTensReport, 5);
  EXPECT_EQ(stage.Report(5), Cp866Lines(TopTens({{}, {}, {}, {}})));
}

TEST(TopTensReport, TwentyFiveLinksGiveTenRowsABlock) {
  ReportStage stage;
  std::vector<Figures> links;
  // On-line time grows with the link number; bytes in repeat every five links.
  for (int k = 1; k <= 25; ++k) links.push_back({"1:1/" + std::to_string(k), k % 5, 0, k, 0});
  WriteTop(stage, links);
  stage.Write(WriteTopTensReport, 5);
  auto names = [](std::initializer_list<int> nodes) {
    std::vector<std::string> list;
    for (int node : nodes) list.push_back("1:1/" + std::to_string(node));
    return list;
  };
  // Remainder 4 comes first, then 3, each from the highest number down as the on-line block left
  // them. Links 9, 4, 8 and 3 are not among the first block's ten rows, so all 25 must be sorted
  // before the cut. Bytes out and CPS are all 0, so the last two blocks repeat this order.
  std::vector<std::string> byInput = names({24, 19, 14, 9, 4, 23, 18, 13, 8, 3});
  EXPECT_EQ(RankedAddresses(stage.Report(5)),
            (std::vector<std::vector<std::string>>{names({25, 24, 23, 22, 21, 20, 19, 18, 17, 16}), byInput, byInput,
                                                   byInput}));
}

TEST(TopTensReport, RowsAtTheEdgesOfTheirCells) {
  ReportStage stage;
  // The address fills its 22 characters exactly, 360005 seconds pass 100 hours and show as 4d 04h,
  // and the ten-digit byte count still fits with its commas. A single link heads all four blocks,
  // even with 0 bytes out.
  WriteTop(stage, {{"2:5020/1234.567@fidone", 1234567890, 0, 360005, 12}});
  stage.Write(WriteTopTensReport, 5);
  const std::string row = "│ 2:5020/1234.567@fidone│ 4d 04h   │   1,234,567,890 │               0 │   12 │";
  EXPECT_EQ(stage.Report(5), Cp866Lines(TopTens({{row}, {row}, {row}, {row}})));
}

}  // namespace quilo

#include "reports/registry.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/call_lines.hpp"
#include "support/programs.hpp"
#include "support/scratch.hpp"
#include "support/settings_text.hpp"

namespace quilo {

namespace {

namespace fs = std::filesystem;

// Every report is a row, numbered from 1 in order, with the keyword the
// settings read, a writer of its text and, unless it grows with every call,
// an HTML table; the reports are written once each.
TEST(ReportTable, HoldsEveryReportOnceInTheOrderOfTheirNumbers) {
  ASSERT_EQ(Reports().size(), kReportKeys.size());
  std::set<int> written;
  for (const ReportRow& row : Reports()) {
    SCOPED_TRACE(row.number);
    EXPECT_EQ(&ReportOf(row.number), &row);
    EXPECT_EQ(row.keyword, "OUTSTAT" + std::to_string(row.number));
    EXPECT_NE(row.write, nullptr);
    EXPECT_EQ(row.html == nullptr, row.GrowsWithEveryCall());
    EXPECT_FALSE(row.caption.empty());
    written.insert(row.writtenAs);
  }
  EXPECT_EQ(written.size(), Reports().size());
  EXPECT_EQ(ReportsInWritingOrder().size(), Reports().size());
  EXPECT_THROW(ReportOf(0), std::out_of_range);
  EXPECT_THROW(ReportOf(kReportCount + 1), std::out_of_range);
}

// QUILO.CFG knows a keyword for every report's file, and none for a report the table lacks.
TEST(ReportTable, EveryReportsKeywordNamesItsFile) {
  for (const ReportRow& row : Reports()) {
    SCOPED_TRACE(row.keyword);
    const ReadSettings read = ParseConfiguration(LinesOfText(std::string(row.keyword) + " mine.txt\r\n"));
    EXPECT_TRUE(read.findings.empty()) << read.findings.front().text;
    const OutputName& name = read.settings.outStat[static_cast<std::size_t>(row.number)].value;
    EXPECT_EQ(name.kind, OutputName::Kind::kNamed);
    EXPECT_EQ(name.name, "mine.txt");
  }
  const std::string beyond = "OUTSTAT" + std::to_string(kReportCount + 1);
  const ReadSettings read = ParseConfiguration(LinesOfText(beyond + " mine.txt\r\n"));
  ASSERT_EQ(read.findings.size(), 1u);
  EXPECT_TRUE(read.findings[0].text.starts_with("unknown keyword")) << read.findings[0].text;
}

// A run asked for every report on a page of its own writes each report's text
// under its caption and each report's page on the site.
TEST(ReportTable, EveryReportHasItsTextAndItsPage) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  WriteBytes(dir / "bt.log", IncomingCallLines("02 Mar", "2:5020/52", 1, 1000));
  std::string onPages;
  std::string named;  // every report by its keyword, one that is off unless named too
  for (const ReportRow& row : Reports()) {
    onPages += std::to_string(row.number) + "+ ";
    named += std::string(row.keyword) + "\r\n";
  }
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 1\r\nHTMLSTAT www/index.html\r\nHTMLREPORTS " +
                                    onPages + "\r\n" + named);
  const RunResult result = RunQuiloIn(dir.path, {});
  ASSERT_EQ(result.status, 0) << result.err;
  for (const ReportRow& row : Reports()) {
    SCOPED_TRACE(row.number);
    const std::string digit = std::to_string(row.number);
    EXPECT_TRUE(
        ReadBytes(dir / ("quilo" + digit + ".out")).starts_with("> " + std::string(row.caption) + " (02 Mar)\r\n"));
    EXPECT_TRUE(fs::is_regular_file(dir / "www" / "index" / ("report-" + digit + ".html")));
  }
}

}  // namespace

}  // namespace quilo

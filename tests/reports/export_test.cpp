#include "reports/export.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "reports/report_stage.hpp"

namespace quilo {

// The figures of all links, of a day and of a month hold at the top of their
// range, as the reports' sums do, and never wrap round.
TEST(SummaryExport, SumsHoldAtTheTopOfTheirRange) {
  ReportStage stage;
  stage.Links({"2:5020/1", "2:5020/2"});
  stage.Sessions({SessionCall("2:5020/1", 1, LLONG_MAX, LLONG_MAX), SessionCall("2:5020/1", 2, LLONG_MAX, 1),
                  SessionCall("2:5020/2", 1, 5, 0)});
  std::string text;
  ExportSummary(stage.Model(), 20514, 20514, [&text](std::string_view piece) { text += piece; });
  const std::string top = "\"bytesIn\": " + std::to_string(LLONG_MAX);
  for (const char* object :
       {"\"totals\": {", "{\"address\": \"2:5020/1\"", "{\"day\": \"2026-03-02\"", "{\"month\": \"2026-03\""}) {
    SCOPED_TRACE(object);
    const std::size_t at = text.find(object);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_NE(text.substr(at, text.find('}', at) - at).find(top), std::string::npos) << text;
  }
  EXPECT_EQ(text.find("\"bytesIn\": -"), std::string::npos) << text;
}

// A long export reaches its sink in pieces as it is made, never as one text:
// each piece is some tens of kilobytes, and the pieces join to the whole.
TEST(SummaryExport, ALongExportIsHandedOnInPieces) {
  ReportStage stage;
  std::vector<std::string> links;
  std::vector<SessionRecord> calls;
  for (int k = 0; k < 3000; ++k) {
    links.push_back("2:5020/" + std::to_string(k));
    calls.push_back(SessionCall(links.back(), 1, k, k));
  }
  stage.Links(links);
  stage.Sessions(calls);
  std::vector<std::string> pieces;
  ExportSummary(stage.Model(), 20514, 20514, [&pieces](std::string_view piece) { pieces.emplace_back(piece); });
  ASSERT_GT(pieces.size(), 3u);
  std::string whole;
  for (const std::string& piece : pieces) {
    EXPECT_FALSE(piece.empty());
    EXPECT_LT(piece.size(), 80u * 1024);
    whole += piece;
  }
  EXPECT_EQ(whole.rfind("{\"format\": 1, \"export\": \"summary\"", 0), 0u);
  EXPECT_TRUE(
      whole.ends_with("\"failedCalls\": {\"totals\": {\"rows\": 0, \"dials\": 0, \"failed\": 0, \"busy\": 0, "
                      "\"noAnswer\": 0, \"noCarrier\": 0, \"noDialTone\": 0, \"other\": 0, \"aborted\": 0},\n"
                      "  \"rows\": []}\n}\n"))
      << whole.substr(whole.size() - 300);
  EXPECT_NE(whole.find("{\"address\": \"2:5020/2999\""), std::string::npos);
}

}  // namespace quilo

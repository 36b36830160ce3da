#include "reports/export.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/window_analysis.hpp"
#include "host/files.hpp"
#include "reports/report_stage.hpp"
#include "support/scratch.hpp"
#include "text/dates.hpp"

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

// The call export made as the calls stream by, one at a time, is the export of
// the whole window's model, byte for byte: whether the calls stand as made or
// are made again with the words the window's last lines left, whether the
// window holds another year's lines under its stamps, whatever the language.
TEST(CallExport, StreamedCallsExportAsTheWholeWindowDoes) {
  const auto fixture = [](const char* name) {
    return ReadBytes(std::filesystem::path(QUILO_FIXTURES) / "analysis" / name);
  };
  struct StreamCase {
    const char* what;
    std::string log;
    Language language;
    CivilDate first;
    CivilDate last;
  };
  const StreamCase kCases[] = {
      {"seven calls and the lines around them", fixture("english.log"), Language::kEnglish, {2026, 3, 1}, {2026, 3, 2}},
      {"the Russian wording", fixture("russian.log"), Language::kRussian, {2026, 2, 20}, {2026, 3, 2}},
      {"a call-end line short of the words it is read for",
       CrLfLines({"02 Mar 10:00:00 + Incoming call: 9600", "02 Mar 10:00:01 * # 1:1/1 [1/2]",
                  "02 Mar 10:00:05 - w5 w6 w7 01:02:03, protected 77 w11", "02 Mar 10:00:06 - a b c"}),
       Language::kEnglish,
       {2026, 3, 2},
       {2026, 3, 2}},
      {"a protected mark from the window's last line",
       CrLfLines({"02 Mar 10:00:00 + Incoming call: 9600", "02 Mar 10:00:01 * # 1:1/1 [1/2] 00:00:03, avg 5 cps",
                  "02 Mar 10:00:03 + Incoming call: 2400", "02 Mar 10:00:04 * # 1:1/2 [3/4] 00:00:01, avg 7 cps",
                  "02 Mar 10:00:05 - w5 w6 w7 w8 protected w10 w11"}),
       Language::kEnglish,
       {2026, 3, 2},
       {2026, 3, 2}},
      {"last year's calls under the window's stamps, and a call left open",
       CrLfLines({"01 Mar 09:00:00 + Incoming call: 9600", "01 Mar 09:00:01 * 2:5/1, using A 1",
                  "01 Mar 09:00:02 * # 2:5/1 [10/20] 00:00:01, avg 30 cps", "", "20 Jun 10:00:00 - a year of lines",
                  "01 Mar 11:00:00 + Outgoing call: 2:5/2", "01 Mar 11:00:01 * RECV: [A.PKT] 12 OK: 00:01, 12 cps",
                  "01 Mar 11:00:02 * # 2:5/2 [12/0] 00:00:02, avg 6 cps", "", "02 Mar 08:00:00 + Incoming call: 1200",
                  "02 Mar 08:00:01 * 2:5/3, using B 2"}),
       Language::kEnglish,
       {2026, 3, 1},
       {2026, 3, 2}},
      {"no line of the window", fixture("english.log"), Language::kEnglish, {2025, 6, 1}, {2025, 6, 2}},
  };
  for (const StreamCase& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    WriteBytes(dir / "bt.log", c.log);
    const std::string temp = dir.path.string() + "/";
    const LogLanguage language = LogLanguageOf(c.language);
    const long long first = DaysFromCivil(c.first), last = DaysFromCivil(c.last);
    const WindowDays days{first, last, DaysFromCivil({2026, 3, 3}), {}};
    for (ExportFormat format : {ExportFormat::kJson, ExportFormat::kCsv}) {
      TextReader whole((dir / "bt.log").string());
      const WindowModel model =
          AnalyseWindow([&whole](std::string_view& block) { return whole.NextBlock(block); }, days, language, temp);
      std::string expected;
      ExportCalls(model, first, last, format, language.words,
                  [&expected](std::string_view piece) { expected += piece; });
      TextReader streamed((dir / "bt.log").string());
      std::string text;
      // The words are the export's own: a caller's may be gone before the last call comes.
      CallExport exported(first, last, format, ChooseVocabulary(c.language),
                          [&text](std::string_view piece) { text += piece; });
      std::size_t calls = 0;
      const std::optional<LateNewest> late = StreamWindowCalls(
          [&streamed](std::string_view& block) { return streamed.NextBlock(block); }, days, language, temp,
          [&exported, &calls](const StreamedCall& call) {
            exported.Add(call);
            ++calls;
          });
      exported.Finish();
      EXPECT_EQ(text, expected);
      EXPECT_EQ(calls, model.calls.size());
      EXPECT_EQ(late.has_value(), model.lateNewest.has_value());
    }
  }
}

}  // namespace quilo

// The failed calls are scored only when an output of the run reads them: their
// report, or the site's pages of their report.
#include <gtest/gtest.h>

#include <string>

#include "driver/run.hpp"
#include "settings/report_window.hpp"
#include "support/settings_text.hpp"

namespace quilo {

TEST(DepthOfRun, ScoresTheFailedCallsOnlyForAnOutputThatReadsThem) {
  struct DepthCase {
    const char* settings;
    AnalysisDepth depth;
  };
  const DepthCase kCases[] = {
      {"", AnalysisDepth::kWithoutFailedCalls},
      {"OUTSTAT8 quilo8.out\n", AnalysisDepth::kWhole},
      // A site shows the reports that are on and the failed calls, unless told otherwise.
      {"HTMLSTAT www/index.html\n", AnalysisDepth::kWhole},
      {"HTMLSTAT www/index.html\nHTMLREPORTS 1 2\n", AnalysisDepth::kWithoutFailedCalls},
      {"HTMLSTAT www/index.html\nOUTSTAT8 quilo8.out\n", AnalysisDepth::kWhole},
      {"HTMLSTAT www/index.html\nHTMLREPORTS 1 8\n", AnalysisDepth::kWhole},
      {"HTMLSTAT www/index.html\nHTMLREPORTS 8+\n", AnalysisDepth::kWhole},
      {"HTMLSTAT www/index.html\nOUTSTAT8 quilo8.out\nHTMLREPORTS 1 2\n", AnalysisDepth::kWhole},
      {"HTMLSTAT www/index.html\nHTMLREPORTS NONE\n", AnalysisDepth::kWithoutFailedCalls},
      // Without a site its places are nobody's.
      {"HTMLREPORTS 8\n", AnalysisDepth::kWithoutFailedCalls},
  };
  for (const DepthCase& c : kCases) {
    SCOPED_TRACE(c.settings);
    const RunSettings run =
        SettleRun(SettingsOf(std::string("LOG bt.log\nLANGUAGE ENG\n") + c.settings), "", CivilDate{2026, 3, 2});
    EXPECT_EQ(DepthOfRun(run), c.depth);
  }
}

}  // namespace quilo

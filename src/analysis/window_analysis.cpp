#include "analysis/window_analysis.hpp"

#include <utility>
#include <vector>

#include "analysis/link_list.hpp"
#include "analysis/link_transfers.hpp"
#include "host/console.hpp"

namespace quilo {

WindowModel AnalyseWindow(const LineBlocks& lines, const WindowDays& days, const LogLanguage& language,
                          const std::string& scratchDir) {
  Window window = ExtractDatedWindow(lines, ScratchFile(scratchDir, "quilo.tmp"), days, language, scratchDir);
  ConsoleLine("Analizing (pass #1 of 3), wait...");
  CallSessions sessions = SummariseCalls(window, language, scratchDir);
  ConsoleLine("Analizing (pass #2 of 3), wait...");
  std::vector<Link> links = BuildLinkList(sessions.texts, sessions.calls, window.dialled);
  ConsoleLine("Analizing (pass #3 of 3), wait...");
  links = GatherLinkTransfers(std::move(links), sessions.transfers, sessions.lastSplit, language.words, sessions.texts);
  WindowModel model{
      window.file, std::move(sessions.texts),   std::move(sessions.calls), std::move(links), std::move(window.dates),
      {},          std::move(window.lateNewest)};
  model.failed = FindFailedCalls(window.dialEvents, model);
  return model;
}

}  // namespace quilo

/*
 * Turns the dated lines of a log into a model, or hands its calls on one at a time. Both ways
 * start with ExtractDatedWindow, which dates the lines and cuts them into calls. AnalyseWindow
 * then settles the calls and adds dials, links and transfers; StreamWindowCalls has them made
 * again from the window file.
 */
#include "analysis/window_analysis.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "analysis/link_list.hpp"
#include "analysis/link_transfers.hpp"
#include "host/console.hpp"

namespace quilo {

WindowModel AnalyseWindow(const LineBlocks& lines, const WindowDays& days, const LogLanguage& language,
                          const std::string& scratchDir, AnalysisDepth depth, const AnalysisThreads& parallel) {
  // kWithoutFailedCalls gives whole = true and score = false: links and transfers are still
  // gathered, but the dial events go uncounted from the extraction on.
  const bool whole = depth != AnalysisDepth::kCalls;
  const bool score = depth == AnalysisDepth::kWhole;
  Window window = ExtractDatedWindow(lines, ScratchFile(scratchDir, "quilo.tmp"), days, language, scratchDir, score,
                                     true, parallel);
  if (whole) ConsoleLine("Analizing (pass #1 of 3), wait...");
  CallSessions sessions = SummariseCalls(window, language, scratchDir);
  WindowModel model{window.file,
                    std::move(sessions.texts),
                    std::move(sessions.calls),
                    {},
                    std::move(window.dates),
                    {},
                    std::move(window.lateNewest),
                    {}};
  model.windowLines = window.lineCount;
  // Read after SummariseCalls, which may still write the window file when it has to go over the
  // calls' lines again.
  model.windowCopied = window.copied;
  // Comes before the early return, so that kCalls has its dials too.
  model.dialsByDay = window.dials.DialsByDay(model);
  if (!whole) return model;
  ConsoleLine("Analizing (pass #2 of 3), wait...");
  model.links = BuildLinkList(model.texts, model.calls, window.dialled);
  ConsoleLine("Analizing (pass #3 of 3), wait...");
  model.links = GatherLinkTransfers(std::move(model.links), sessions.transfers, sessions.lastSplit, language.words,
                                    model.texts, parallel);
  model.failed = score ? window.dials.Score(model) : window.dials.DialLinesOnly();
  return model;
}

std::optional<LateNewest> StreamWindowCalls(const LineBlocks& lines, const WindowDays& days,
                                            const LogLanguage& language, const std::string& scratchDir,
                                            const std::function<void(const StreamedCall&)>& take) {
  // With keepCalls false the extraction runs on this thread alone.
  Window window =
      ExtractDatedWindow(lines, ScratchFile(scratchDir, "quilo.tmp"), days, language, scratchDir, false, false);
  StreamCalls(window, language, scratchDir,
              [&take, &window](const Call& call, const TextPool& texts, const std::vector<std::string>& callLines) {
                // The dates are looked up by offset in the window file, so they must stay in
                // `window` until the last call is taken.
                take(StreamedCall{call, texts, DayAt(window.dates, call.offset), callLines});
              });
  return std::move(window.lateNewest);
}

}  // namespace quilo

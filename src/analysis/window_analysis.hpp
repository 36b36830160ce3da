#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/model.hpp"
#include "analysis/window_extraction.hpp"
#include "settings/vocabulary.hpp"

namespace quilo {

// The one way into the analysis: the log's lines, the store's or both, of the
// window's days, read in the log's language, into the model that the reports
// and the browser read.

/// How far the analysis goes.
enum class AnalysisDepth {
  kWhole,  ///< to the links' transfers and the failed calls, each pass said on the console: a run's window
  /// kWhole without scoring the failed calls, which no output of the run reads
  /// (the call browser still finds the dial lines)
  kWithoutFailedCalls,
  kCalls,  ///< the calls and the dials alone, silently: the history store's totals of a day
};

/// The analysis of the lines handed over, from the window extraction to the
/// links' transfers: the lines whose date lies in `days` (LogDating, or the
/// store's day when `days.blockDay` gives it), read in `language`. The scratch
/// files are made with the TEMP prefix `scratchDir`, without names there. The
/// results are the same on any number of threads.
WindowModel AnalyseWindow(const LineBlocks& lines, const WindowDays& days, const LogLanguage& language,
                          const std::string& scratchDir, AnalysisDepth depth = AnalysisDepth::kWhole,
                          const AnalysisThreads& parallel = {});

/// A call of the window as StreamWindowCalls hands it on: its record (its texts
/// by id in `texts`), the date of its call-start line (nothing when the lines
/// were not dated) and its lines as analysed, the empty line after a closed call included.
struct StreamedCall {
  const Call& call;
  const TextPool& texts;
  std::optional<long long> day;
  const std::vector<std::string>& lines;
};

/// The calls of the window, each as AnalyseWindow makes it, handed to `take` one
/// at a time in log order and then forgotten: however many calls the window
/// has, the memory does not grow with them. The window file is written as the
/// lines go by and read once more for the calls. Gives what the window's read
/// found of the log's newest line (WindowModel::lateNewest).
std::optional<LateNewest> StreamWindowCalls(const LineBlocks& lines, const WindowDays& days,
                                            const LogLanguage& language, const std::string& scratchDir,
                                            const std::function<void(const StreamedCall&)>& take);

}  // namespace quilo

#pragma once

#include <string>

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
/// files are made with the TEMP prefix `scratchDir`, without names there.
WindowModel AnalyseWindow(const LineBlocks& lines, const WindowDays& days, const LogLanguage& language,
                          const std::string& scratchDir, AnalysisDepth depth = AnalysisDepth::kWhole);

}  // namespace quilo

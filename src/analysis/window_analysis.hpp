#pragma once

#include <string>

#include "analysis/model.hpp"
#include "analysis/window_extraction.hpp"
#include "settings/vocabulary.hpp"

namespace quilo {

// The one way into the analysis: the log's lines, the store's or both, of the
// window's days, read in the log's language, into the model that the reports
// and the browser read.

/// The analysis of the lines handed over, from the window extraction to the
/// links' transfers: the lines whose date lies in `days` (LogDating, or the
/// store's day when `days.blockDay` gives it), read in `language`. The scratch
/// files are made with the TEMP prefix `scratchDir`, without names there.
WindowModel AnalyseWindow(const LineBlocks& lines, const WindowDays& days, const LogLanguage& language,
                          const std::string& scratchDir);

}  // namespace quilo

#pragma once

#include <string>

#include "driver/run_state.hpp"

/// The suffixes of a link's six file-type tallies, in the order they are created:
/// netmail, other and arcmail, each received then sent.
inline constexpr const char* kTallySuffixes[6] = {".nei", ".neo", ".oti", ".oto", ".ari", ".aro"};

/// The name of link k's tally file with the suffix (".nei" .. ".aro") in the TEMP directory.
std::string TallyName(const RunState& run, int link, const char* suffix);

/// The widened transfer time: a time of 1 to 7 characters gets the front of "00:00:00"
/// that makes it 8 characters (M:SS becomes 00:0M:SS); others stay as they are.
std::string WidenTransferTime(std::string_view time);

/// Writes the transferred files list and the per-link file-type tallies (OUTSTAT4).
void WriteFilesReport(RunState& run);

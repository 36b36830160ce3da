#pragma once

#include <string_view>

#include "driver/run_state.hpp"
#include "host/files.hpp"

/// The days that a CUTLOG or ARCLOG text asks to keep, or 0 when it switches its
/// stage off (no leading number, or one that rounds to 0 or less).
long long MaintenanceDays(std::string_view setting);

/// Replaces the log by its lines dated today or in the `days` days before it and
/// writes the older lines to `oldLines` (they are dropped when it is null). A
/// failure throws HostError; until `replaced` is set the log is as it was.
void RewriteLog(const RunState& run, long long days, TextWriter* oldLines, bool& replaced);

/// Cuts the log down to the lines of its last CUTLOG + 1 days.
void CutLog(RunState& run);

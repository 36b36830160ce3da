#pragma once

#include <string_view>

#include "driver/run_state.hpp"

/// The days that a CUTLOG or ARCLOG text asks to keep, or 0 when it switches its
/// stage off (no leading number, or one that rounds to 0 or less).
long long MaintenanceDays(std::string_view setting);

/// Cuts the log down to the lines of its last CUTLOG + 1 days.
void CutLog(RunState& run);

#pragma once

#include "driver/run_state.hpp"

/// Writes the transferred file types from the tallies (OUTSTAT3).
void WriteFileTypesReport(RunState& run);

#pragma once

#include "driver/run_state.hpp"

/// Writes the transferred files list and the per-link file-type tallies (OUTSTAT4).
void WriteFilesReport(RunState& run);

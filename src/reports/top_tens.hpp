#pragma once

#include "driver/run_state.hpp"

/// Ranks the links by on-line time, bytes in, bytes out and CPS (OUTSTAT5).
void WriteTopTensReport(RunState& run);

#pragma once

#include "driver/run_state.hpp"

/// Writes the sysop and phone of every link's first call (OUTSTAT6).
void WriteSysopReport(RunState& run);

#pragma once

#include "driver/run_state.hpp"

/// Totals every link into quilo.top and writes the summary link statistics (OUTSTAT1).
void WriteSummaryReport(RunState& run);

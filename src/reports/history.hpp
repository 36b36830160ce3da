#pragma once

#include "driver/run_state.hpp"

/// Writes the inbound/outbound history, one row per call (OUTSTAT2).
void WriteHistoryReport(RunState& run);

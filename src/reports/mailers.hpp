#pragma once

#include "driver/run_state.hpp"

/// Writes the mailer of every link's first call (OUTSTAT7).
void WriteMailerReport(RunState& run);

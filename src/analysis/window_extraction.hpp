#pragma once

#include "driver/run_state.hpp"

/// Copies the window's log lines into quilo.tmp and cuts them into the call files N.tmp; dialled addresses go to quilo.cal.
void ExtractWindow(RunState& run);

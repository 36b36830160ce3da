#pragma once

#include "driver/run_state.hpp"

/// Shows the calls of the window on the terminal until the operator leaves with Esc.
void RunCallBrowser(RunState& run);

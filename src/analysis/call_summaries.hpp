#pragma once

#include "driver/run_state.hpp"

/// Condenses every call file into one SessionRecord line of quilo.ses.
void WriteCallSummaries(RunState& run);

#pragma once

#include "driver/run_state.hpp"

/// Builds the sorted list of the distinct addresses that ended a call.
void BuildLinkList(RunState& run);

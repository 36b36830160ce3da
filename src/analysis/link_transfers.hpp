#pragma once

#include "driver/run_state.hpp"

/// Gathers every link's file-transfer lines into its N.lnk.
void GatherLinkTransfers(RunState& run);

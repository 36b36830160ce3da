#pragma once

#include <cstdint>
#include <string>

#include "driver/run_state.hpp"

/// Gathers every link's file-transfer lines into its N.lnk.
void GatherLinkTransfers(RunState& run);

/// The scratch name of the transfer log of link N: TEMP + "N.lnk".
std::string LinkFileName(const RunState& run, std::int32_t link);

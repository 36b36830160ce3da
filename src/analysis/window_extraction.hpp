#pragma once

#include <cstdint>
#include <string>

#include "driver/run_state.hpp"

/// Copies the window's log lines into quilo.tmp and cuts them into the call files N.tmp; dialled addresses go to quilo.cal.
void ExtractWindow(RunState& run);

/// The scratch name of the file of call N: TEMP + "N.tmp".
std::string CallFileName(const RunState& run, std::int32_t call);

#pragma once

#include <array>
#include <string>

#include "analysis/session_record.hpp"
#include "driver/run_state.hpp"

/// Writes the inbound/outbound history, one row per call (OUTSTAT2).
void WriteHistoryReport(RunState& run);

/// The four one-character codes of a call: protection, direction, protocol and result.
std::string SessionCodes(const SessionRecord& record);

/// The four legend lines that explain the codes, above the history table and the call browser's list.
const std::array<std::string, 4>& SessionCodesLegend();

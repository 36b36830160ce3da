#pragma once

#include <array>
#include <string>

#include "analysis/model.hpp"
#include "reports/layout.hpp"

/// Writes the inbound/outbound history, one row per call (OUTSTAT2), to the file.
void WriteHistoryReport(const WindowModel& model, const ReportFrame& frame, const std::string& file);

/// The four one-character codes of a call: protection, direction, protocol and result.
std::string SessionCodes(const WindowModel& model, const Call& call);

/// The four legend lines that explain the codes, above the history table and the call browser's list.
const std::array<std::string, 4>& SessionCodesLegend();

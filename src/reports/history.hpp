#pragma once

#include <string>

#include "analysis/model.hpp"
#include "reports/layout.hpp"

namespace quilo {

/// Writes the inbound/outbound history, one row per call (OUTSTAT2), to the file.
void WriteHistoryReport(const WindowModel& model, const ReportFrame& frame, const std::string& file);

}  // namespace quilo

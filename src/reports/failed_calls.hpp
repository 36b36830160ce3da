#pragma once

#include <string>

#include "analysis/model.hpp"
#include "reports/layout.hpp"

namespace quilo {

/// Writes the failed calls, a row for each link's day with a dial that did not
/// connect or an aborted session (OUTSTAT8), to the file.
void WriteFailedCallsReport(const WindowModel& model, const ReportFrame& frame, const std::string& file);

}  // namespace quilo

#pragma once

#include <string>

#include "analysis/model.hpp"
#include "reports/layout.hpp"

namespace quilo {

/// Writes the transferred file types from the links' tallies (OUTSTAT3) to the file.
void WriteFileTypesReport(const WindowModel& model, const ReportFrame& frame, const std::string& file);

}  // namespace quilo

#pragma once

#include <string>

#include "analysis/model.hpp"
#include "reports/layout.hpp"

namespace quilo {

/// Writes the transferred files list (OUTSTAT4) to the file.
void WriteFilesReport(const WindowModel& model, const ReportFrame& frame, const std::string& file);

}  // namespace quilo

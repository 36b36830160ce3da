#pragma once

#include <string>

#include "analysis/model.hpp"
#include "reports/layout.hpp"

namespace quilo {

/// Writes the sysop and phone of every link's first call (OUTSTAT6) to the file.
void WriteSysopReport(const WindowModel& model, const ReportFrame& frame, const std::string& file);

}  // namespace quilo

#pragma once

#include <span>
#include <string>

#include "analysis/model.hpp"
#include "reports/layout.hpp"

namespace quilo {

/// The columns of the report of the sysop and phone of every link's first call, the site's table's too.
std::span<const FirstCallColumn> SysopColumns();

/// Writes the sysop and phone of every link's first call (OUTSTAT6) to the file.
void WriteSysopReport(const WindowModel& model, const ReportFrame& frame, const std::string& file);

}  // namespace quilo

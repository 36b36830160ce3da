#pragma once

#include <string>

#include "analysis/model.hpp"
#include "reports/layout.hpp"

namespace quilo {

/// Writes the mailer of every link's first call (OUTSTAT7) to the file.
void WriteMailerReport(const WindowModel& model, const ReportFrame& frame, const std::string& file);

}  // namespace quilo

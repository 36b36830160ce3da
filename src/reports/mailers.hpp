#pragma once

#include <span>
#include <string>

#include "analysis/model.hpp"
#include "reports/layout.hpp"

namespace quilo {

/// The columns of the report of the mailer of every link's first call, the site's table's too.
std::span<const FirstCallColumn> MailerColumns();

/// Writes the mailer of every link's first call (OUTSTAT7) to the file.
void WriteMailerReport(const WindowModel& model, const ReportFrame& frame, const std::string& file);

}  // namespace quilo

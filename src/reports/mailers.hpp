#pragma once

#include <string>

#include "analysis/model.hpp"
#include "reports/layout.hpp"

/// Writes the mailer of every link's first call (OUTSTAT7) to the file.
void WriteMailerReport(const WindowModel& model, const ReportFrame& frame, const std::string& file);

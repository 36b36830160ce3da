#pragma once

#include <string>

#include "analysis/model.hpp"
#include "reports/layout.hpp"

/// Writes the summary link statistics (OUTSTAT1) to the file.
void WriteSummaryReport(const WindowModel& model, const ReportFrame& frame, const std::string& file);

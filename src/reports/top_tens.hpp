#pragma once

#include <string>

#include "analysis/model.hpp"
#include "reports/layout.hpp"

/// Ranks the links by on-line time, bytes in, bytes out and CPS (OUTSTAT5), into the file.
void WriteTopTensReport(const WindowModel& model, const ReportFrame& frame, const std::string& file);

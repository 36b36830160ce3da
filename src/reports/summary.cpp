#include "reports/summary.hpp"

void WriteSummaryReport(RunState& /*run*/) {}

#include "reports/history.hpp"

void WriteHistoryReport(RunState& /*run*/) {}

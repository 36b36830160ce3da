#include "reports/sysops.hpp"

void WriteSysopReport(RunState& /*run*/) {}

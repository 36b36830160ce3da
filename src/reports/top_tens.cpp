#include "reports/top_tens.hpp"

void WriteTopTensReport(RunState& /*run*/) {}

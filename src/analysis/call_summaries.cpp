#include "analysis/call_summaries.hpp"

void WriteCallSummaries(RunState& /*run*/) {}

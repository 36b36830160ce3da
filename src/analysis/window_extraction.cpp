#include "analysis/window_extraction.hpp"

void ExtractWindow(RunState& /*run*/) {}

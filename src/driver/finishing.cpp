#include "driver/finishing.hpp"

void FinishOutputFiles(RunState& /*run*/) {}

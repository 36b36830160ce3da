#include "maintenance/log_archiving.hpp"

void ArchiveLog(RunState& /*run*/) {}

#include "reports/file_types.hpp"

void WriteFileTypesReport(RunState& /*run*/) {}

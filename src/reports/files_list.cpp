#include "reports/files_list.hpp"

void WriteFilesReport(RunState& /*run*/) {}

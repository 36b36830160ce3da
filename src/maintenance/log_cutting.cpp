#include "maintenance/log_cutting.hpp"

#include "text/numbers.hpp"

long long MaintenanceDays(std::string_view setting) {
  if (!StartsWithNumber(setting)) return 0;
  long long days = ReadInteger(setting);
  return days > 0 ? days : 0;
}

void CutLog(RunState& /*run*/) {}

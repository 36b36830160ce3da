#include "maintenance/log_maintenance.hpp"

#include "maintenance/log_archiving.hpp"
#include "maintenance/log_cutting.hpp"
#include "text/numbers.hpp"

long long MaintenanceDays(std::string_view setting) {
  if (!StartsWithNumber(setting)) return 0;
  long long days = ReadInteger(setting);
  return days > 0 ? days : 0;
}

void MaintainLog(const MaintenanceSettings& settings, const CivilDate& today) {
  if (MaintenanceDays(settings.cutLog) > 0) CutLog(settings, today);
  if (MaintenanceDays(settings.arcLog) > 0) ArchiveLog(settings, today);
}

#include "maintenance/log_maintenance.hpp"

#include "host/maintenance_lock.hpp"
#include "maintenance/log_archiving.hpp"
#include "maintenance/log_cutting.hpp"

void MaintainLog(const MaintenanceSettings& settings, const CivilDate& today) {
  const bool cut = settings.cutDays > 0;
  const bool archive = settings.arcDays > 0;
  if (!cut && !archive) return;
  // From the first look at an earlier run's leftovers to the last record written,
  // no other run touches this log or this TEMP.
  MaintenanceLock lock = LockMaintenance(settings.log, settings.temp, settings.lockWaitSeconds);
  RecoverHandOvers(settings);
  if (cut) CutLog(settings, today);
  if (archive) ArchiveLog(settings, today);
}

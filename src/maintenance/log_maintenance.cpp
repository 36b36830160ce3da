#include "maintenance/log_maintenance.hpp"

#include <algorithm>
#include <optional>

#include "host/log_file.hpp"
#include "host/maintenance_lock.hpp"
#include "maintenance/log_archiving.hpp"
#include "maintenance/log_cutting.hpp"
#include "maintenance/log_sorting.hpp"

namespace quilo {

MaintenancePlan PlanMaintenance(const MaintenanceSettings& settings, const CivilDate& day) {
  MaintenancePlan plan;
  plan.cutDays = settings.cutDays;
  plan.archiveDays = settings.arcDays;
  plan.cut = plan.cutDays > 0;
  plan.archive = plan.archiveDays > 0;
  if (plan.archive) {
    plan.datedFile = settings.temp + settings.dateTag + ".log";
    if (std::optional<Archiver> archiver = ArchiverOf(settings.arc)) {
      plan.archiverKnown = true;
      plan.archiveFile = ArchiveName(settings, *archiver);
      ArchiverProgram program = FindArchiverProgram(settings, *archiver);
      plan.archiverProgram = program.program;
      plan.archiverLookedAt = program.lookedAt;
    }
  }
  // The log is dated even when nothing would go: a newest line after tomorrow
  // that leaves the report window without the log's last days is worth the
  // warning that the run gives.
  LogReader log(settings.log);
  const long long today = DaysFromCivil(day);
  const DatedLog dated = DateLog(log, today + 1);
  plan.lines = dated.lines;
  plan.keptLines = plan.lines;
  if (!plan.cut && !plan.archive) {
    plan.warnings = DatingWarnings(settings.log, dated, OldLines{}, today + 1, true, settings.windowFirst);
    return plan;
  }
  plan.noDatedLine = dated.lines > 0 && dated.dating.Empty();
  if (plan.noDatedLine) {
    plan.keptLines = plan.lines;
    return plan;
  }
  const OldLines old = FindOldLines(dated, today, KeptDays(settings));
  if (plan.cut) plan.cutLines = FindOldLines(dated, today, plan.cutDays).lines;
  if (plan.archive) plan.archivedLines = old.lines;
  plan.keptLines = plan.lines - old.lines;
  plan.warnings = DatingWarnings(settings.log, dated, old, today + 1);
  return plan;
}

long long KeptDays(const MaintenanceSettings& settings) {
  if (settings.arcDays <= 0) return settings.cutDays;
  return settings.cutDays > 0 ? std::min(settings.cutDays, settings.arcDays) : settings.arcDays;
}

void MaintainLog(const MaintenanceSettings& settings, const CivilDate& today) {
  const bool cut = settings.cutDays > 0;
  const bool archive = settings.arcDays > 0;
  if (!cut && !archive) return;
  // From the first look at an earlier run's leftovers to the last record written,
  // no other run touches this log or this TEMP.
  MaintenanceLock lock = LockMaintenance(settings.log, settings.temp, settings.lockWaitSeconds);
  RecoverHandOvers(settings);
  // With ARCLOG on no line leaves the log without going into the archive: the
  // lines that the cut would take go there with the others.
  if (archive) {
    ArchiveLog(settings, today, KeptDays(settings));
  } else {
    CutLog(settings, today);
  }
}

}  // namespace quilo

#include "maintenance/log_maintenance.hpp"

#include <optional>

#include "host/log_file.hpp"
#include "host/maintenance_lock.hpp"
#include "maintenance/log_archiving.hpp"
#include "maintenance/log_cutting.hpp"
#include "maintenance/log_sorting.hpp"

namespace quilo {

MaintenancePlan PlanMaintenance(const MaintenanceSettings& settings, const CivilDate& today) {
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
  if (!plan.cut && !plan.archive) return plan;
  // The archiving reads the log as the cut leaves it: the lines that the cut keeps.
  std::optional<LeadingOldLines> cutRule, archiveRule;
  if (plan.cut) cutRule.emplace(today, plan.cutDays);
  if (plan.archive) archiveRule.emplace(today, plan.archiveDays);
  LogReader log(settings.log);
  std::string line;
  while (log.ReadLine(line)) {
    ++plan.lines;
    if (cutRule && cutRule->Removes(line)) {
      ++plan.cutLines;
    } else if (archiveRule && archiveRule->Removes(line)) {
      ++plan.archivedLines;
    } else {
      ++plan.keptLines;
    }
  }
  const LeadingOldLines& rule = cutRule ? *cutRule : *archiveRule;
  plan.noDatedLine = plan.lines > 0 && !rule.SawDatedLine();
  plan.afterTomorrow = rule.AfterTomorrow();
  if (plan.noDatedLine) plan.cutLines = plan.archivedLines = 0, plan.keptLines = plan.lines;
  return plan;
}

void MaintainLog(const MaintenanceSettings& settings, const CivilDate& today) {
  const bool cut = settings.cutDays > 0;
  const bool archive = settings.arcDays > 0;
  if (!cut && !archive) return;
  // From the first look at an earlier run's leftovers to the last record written,
  // no other run touches this log or this TEMP.
  MaintenanceLock lock = LockMaintenance(settings.log, settings.temp, settings.lockWaitSeconds);
  RecoverHandOvers(settings);
  if (cut) CutLog(settings, today);
  // The lines dated after tomorrow that the cut kept are the ones archiving keeps.
  if (archive) ArchiveLog(settings, today, !cut);
}

}  // namespace quilo

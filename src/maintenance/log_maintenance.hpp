#pragma once

#include <string>
#include <vector>

#include "maintenance/maintenance_settings.hpp"
#include "text/dates.hpp"

namespace quilo {

/// What a run's maintenance would do to the log as it stands now, found by the
/// very rule that the cut and the archiving apply.
struct MaintenancePlan {
  bool cut = false;                           ///< CUTLOG switches the cut on
  bool archive = false;                       ///< ARCLOG switches archiving on
  long long cutDays = 0;                      ///< the days CUTLOG keeps
  long long archiveDays = 0;                  ///< the days ARCLOG keeps
  long long lines = 0;                        ///< the complete lines of the log
  long long cutLines = 0;                     ///< lines the cut removes
  long long archivedLines = 0;                ///< lines archiving moves into the dated file
  long long keptLines = 0;                    ///< lines that stay in the log
  long long afterTomorrow = 0;                ///< kept lines dated after tomorrow, which maintenance warns of
  bool noDatedLine = false;                   ///< a log with lines but no day stamp, which maintenance refuses
  std::string datedFile;                      ///< the dated file that archiving writes and hands over
  std::string archiveFile;                    ///< the archive, as the archiver will be given it
  bool archiverKnown = false;                 ///< ARC names one of the archivers
  std::string archiverProgram;                ///< the archiver's program found; empty when none
  std::vector<std::string> archiverLookedAt;  ///< every place the program was looked for
};

/// What cutting and archiving would remove from the log on `today`, reading the
/// log and nothing else: no file is written, removed or locked. A log that
/// cannot be read throws HostError.
MaintenancePlan PlanMaintenance(const MaintenanceSettings& settings, const CivilDate& today);

/// Cuts and then archives the log, each when its setting switches it on; `today`
/// is the date taken from the clock as maintenance starts.
void MaintainLog(const MaintenanceSettings& settings, const CivilDate& today);

}  // namespace quilo

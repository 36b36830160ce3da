#pragma once

#include <string>
#include <vector>

#include "maintenance/maintenance_settings.hpp"
#include "text/dates.hpp"

namespace quilo {

/// What a run's maintenance would do to the log as it stands now, found by the
/// very rule that the cut and the archiving apply.
struct MaintenancePlan {
  bool cut = false;                   ///< CUTLOG switches the cut on
  bool archive = false;               ///< ARCLOG switches archiving on
  long long cutDays = 0;              ///< the days CUTLOG keeps
  long long archiveDays = 0;          ///< the days ARCLOG keeps
  long long lines = 0;                ///< the complete lines of the log
  long long cutLines = 0;             ///< lines older than CUTLOG days, which the cut takes
  long long archivedLines = 0;        ///< lines archiving moves into the dated file (with ARCLOG on, the cut's too)
  long long keptLines = 0;            ///< lines that stay in the log
  std::vector<std::string> warnings;  ///< DatingWarnings, which maintenance gives too
  bool noDatedLine = false;           ///< a log with lines but no day stamp, which maintenance refuses
  std::string datedFile;              ///< the dated file that archiving writes and hands over
  std::string archiveFile;            ///< the archive, as the archiver will be given it
  bool archiverKnown = false;         ///< ARC names one of the archivers
  std::string archiverProgram;        ///< the archiver's program found; empty when none
  std::vector<std::string> archiverLookedAt;  ///< every place the program was looked for
};

/// What cutting and archiving would remove from the log on `today`, reading the
/// log and nothing else: no file is written, removed or locked. A log that
/// cannot be read throws HostError.
MaintenancePlan PlanMaintenance(const MaintenanceSettings& settings, const CivilDate& today);

/// The days that maintenance keeps: ARCLOG's, or CUTLOG's when it is fewer (the
/// lines that the cut takes go into the archive too); CUTLOG's without ARCLOG.
long long KeptDays(const MaintenanceSettings& settings);

/// Cuts the log, or with ARCLOG on archives every line that the cut or the
/// archiving takes; `today` is the date taken from the clock as maintenance starts.
void MaintainLog(const MaintenanceSettings& settings, const CivilDate& today);

}  // namespace quilo

#pragma once

#include <string>

#include "text/dates.hpp"

/// What the maintenance of the log reads of the run's settings.
struct MaintenanceSettings {
  std::string log;      ///< LOG: the log's name
  std::string temp;     ///< TEMP as completed for scratch names (empty or ending in "\")
  std::string cutLog;   ///< CUTLOG as written
  std::string arcLog;   ///< ARCLOG as written
  std::string arc;      ///< ARC: which archiver
  std::string arcPath;  ///< ARCPATH: the archiver's directory
  std::string arcFile;  ///< ARCFILE: the archive, handed to the archiver as it is
  std::string dateTag;  ///< "yyyymmdd" of the report window's newest day, naming the dated file
  double lockWaitSeconds = 60;  ///< how long a run waits for another one that maintains the log
};

/// The days that a CUTLOG or ARCLOG text asks to keep, or 0 when it switches its
/// stage off (no leading number, or one that rounds to 0 or less).
long long MaintenanceDays(std::string_view setting);

/// Cuts and then archives the log, each when its setting switches it on; `today`
/// is the date taken from the clock as maintenance starts.
void MaintainLog(const MaintenanceSettings& settings, const CivilDate& today);

#pragma once

#include <optional>
#include <string>

#include "maintenance/archive_contents.hpp"
#include "settings/settings.hpp"

namespace quilo {

/// What the maintenance of the log reads of the run's settings.
struct MaintenanceSettings {
  std::string log;                            ///< LOG: the log's name
  std::string temp;                           ///< TEMP as completed for scratch names (empty or ending in "\")
  long long cutDays = 0;                      ///< CUTLOG: the days that cutting keeps; 0 is off
  long long arcDays = 0;                      ///< ARCLOG: the days that archiving leaves; 0 is off
  ArchiverKind arc = ArchiverKind::kUnknown;  ///< ARC: which archiver
  std::string arcPath;                        ///< ARCPATH: the archiver's directory
  std::string arcFile;                        ///< ARCFILE: the archive, handed to the archiver as it is
  std::string dateTag;                        ///< "yyyymmdd" of the report window's newest day, naming the dated file
  bool lateNewestSaid = false;                ///< the run warned already that the log's newest line lies after tomorrow
  long long windowFirst = 0;                  ///< the report window's first day (days since 1970-01-01)
  double lockWaitSeconds = 60;                ///< how long a run waits for another one that maintains the log
  double archiverSeconds = kArchiverMinutes * 60.0;  ///< how long the archiver may take, listings included
  /// The archive as the look before the run listed it: archiving takes it in place
  /// of a listing of its own while the file is unchanged, so the archiver lists it once.
  std::optional<ArchiveListing> archiveListing = std::nullopt;
};

}  // namespace quilo

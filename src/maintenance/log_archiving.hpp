#pragma once

#include <string>
#include <vector>

#include "maintenance/archive_contents.hpp"
#include "maintenance/maintenance_settings.hpp"
#include "text/dates.hpp"

namespace quilo {

/// Where the archiver's program was looked for, and what was found.
struct ArchiverProgram {
  std::string program;                ///< the program to run, a path of the host; empty when none was found
  std::vector<std::string> lookedAt;  ///< every place looked at, in order
};

/// The first of the archiver's programs that can be run: in ARCPATH when it is
/// set, else in PATH.
ArchiverProgram FindArchiverProgram(const MaintenanceSettings& settings, const Archiver& archiver);

/// The archive's name as the archiver will use it: ARCFILE, or ARCFILE with the
/// archiver's extension when only that file exists and ARCFILE has none.
std::string ArchiveName(const MaintenanceSettings& settings, const Archiver& archiver);

/// The archive that ARCFILE names, listed as archiving lists it before it hands
/// over old lines; its `why` says when it could not be ("ARCFILE old.zip could
/// not be listed: …"). No entries and no version when there is none yet; nothing
/// when ARC names no archiver or none is found.
std::optional<ArchiveListing> ListArchive(const MaintenanceSettings& settings);

/// Moves the log's lines older than `days` days before `today` (and before the
/// log's newest day) into a dated file and hands every dated file awaiting the
/// archiver to it, oldest first; warns of dates that look wrong (DatingWarnings).
void ArchiveLog(const MaintenanceSettings& settings, const CivilDate& today, long long days);

/// Finishes or undoes what a run killed during archiving left in TEMP, so that
/// every old line is in the log or in a dated file exactly once.
void RecoverHandOvers(const MaintenanceSettings& settings);

}  // namespace quilo

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "maintenance/maintenance_settings.hpp"
#include "settings/report_window.hpp"
#include "settings/settings.hpp"

namespace quilo {

/// Tries every place that the run will write or read, writing nothing: TEMP,
/// each report that is on, ALLSTAT, the web site, ARCFILE's directory and the
/// archive's listing when archiving is on, the log's directory when it is cut or
/// archived, and HISTORY (read without a journal: its schema and SQLite's quick
/// check). One refusal for each setting that has a problem, the first it has,
/// naming the setting and its value in host form with the fix: "HTMLSTAT
/// www/index.html: the directory www does not exist: create it". `busyNow`
/// (--check): a store that another run is adding to is busy at once (BusyError),
/// where the run waits for it.
/// The archive's listing is kept for the archiving, which then does not list it again.
struct PlacesChecked {
  std::vector<Finding> findings;
  std::optional<ArchiveListing> archiveListing;  ///< the archive as it was listed; nothing when it was not
};
PlacesChecked CheckPlaces(const RunSettings& run, const MaintenanceSettings& maintenance, bool busyNow);

/// TEMP as a line shows it: the directory that its prefix names, in host form ("." for the current one).
std::string ShownTemp(const RunSettings& run);

/// The directory that the run makes for the web site, in host form; empty when none.
std::string SiteDirectoryToMake(const RunSettings& run);

}  // namespace quilo

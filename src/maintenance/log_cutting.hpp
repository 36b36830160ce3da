#pragma once

#include "host/files.hpp"
#include "maintenance/log_maintenance.hpp"

/// Replaces the log by its lines dated `today` or in the `days` days before it and
/// writes the older lines to `oldLines` (they are dropped when it is null). A
/// failure throws HostError; until `replaced` is set the log is as it was.
void RewriteLog(const MaintenanceSettings& settings, const CivilDate& today, long long days, TextWriter* oldLines,
                bool& replaced);

/// Cuts the log down to the lines of `today` and the CUTLOG days before it.
void CutLog(const MaintenanceSettings& settings, const CivilDate& today);

#pragma once

#include "maintenance/log_maintenance.hpp"

/// Moves the log's lines older than ARCLOG days before `today` into a dated file
/// and hands every dated file awaiting the archiver to it, oldest first.
void ArchiveLog(const MaintenanceSettings& settings, const CivilDate& today);

/// Finishes or undoes what a run killed during archiving left in TEMP, so that
/// every old line is in the log or in a dated file exactly once.
void RecoverHandOvers(const MaintenanceSettings& settings);

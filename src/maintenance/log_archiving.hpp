#pragma once

#include "maintenance/log_maintenance.hpp"

/// Moves the log's lines older than ARCLOG days before `today` into a dated file
/// and hands it to the archiver.
void ArchiveLog(const MaintenanceSettings& settings, const CivilDate& today);

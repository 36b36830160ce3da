#pragma once

#include "maintenance/maintenance_settings.hpp"
#include "text/dates.hpp"

namespace quilo {

/// Cuts the log down to the lines of `today` and the CUTLOG days before it, and
/// warns of the lines dated after tomorrow that it kept.
void CutLog(const MaintenanceSettings& settings, const CivilDate& today);

}  // namespace quilo

#pragma once

#include "maintenance/maintenance_settings.hpp"
#include "text/dates.hpp"

namespace quilo {

/// Cuts the log down to the lines of `today` and the CUTLOG days before it (and
/// of the log's newest day and the CUTLOG days before it), and warns of dates
/// that look wrong (DatingWarnings).
void CutLog(const MaintenanceSettings& settings, const CivilDate& today);

}  // namespace quilo

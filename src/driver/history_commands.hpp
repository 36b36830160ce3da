#pragma once

#include <string_view>
#include <vector>

#include "settings/settings.hpp"
#include "text/dates.hpp"

namespace quilo {

// The commands over the history store: what it holds, and the calls of chosen days.

/// `quilo --history`: what the store holds, after SQLite's check and the store's
/// own; returns an ExitStatus (255 for a damaged store, named line by line).
int ShowHistory(const CivilDate& today, const ConfigurationFile& configuration = {});

/// `quilo --export json|csv|summary [FROM [TO]]`: the calls (or their figures) of the days from FROM to TO
/// (FROM alone: to today; neither: the report window) on stdout, from the store
/// when there is one, else from the log; returns an ExitStatus.
int ExportHistory(const std::vector<std::string_view>& words, const CivilDate& today,
                  const ConfigurationFile& configuration = {});

}  // namespace quilo

#pragma once

#include <string>
#include <vector>

#include "settings/report_window.hpp"

/// Removes the scratch files that the run created, and joins the reports that
/// are switched on into ALLSTAT, each followed by an empty line (a report
/// switched off leaves only its empty line).
void FinishOutputFiles(const RunSettings& run, const std::vector<std::string>& scratchFiles);

/// Removes the scratch files that the run created.
void RemoveScratchFiles(const std::vector<std::string>& scratchFiles);

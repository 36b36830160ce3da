#pragma once

#include "driver/run_state.hpp"

/// Removes the scratch files and the reports switched off, and joins the reports into ALLSTAT.
void FinishOutputFiles(RunState& run);

/// Removes the scratch files of the analysis and the reports from TEMP.
void RemoveScratchFiles(RunState& run);

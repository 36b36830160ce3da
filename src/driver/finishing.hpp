#pragma once

#include "host/staged_outputs.hpp"
#include "settings/report_window.hpp"

namespace quilo {

/// Joins the reports that are switched on into ALLSTAT, each followed by an
/// empty line (a report switched off, or written to a device or a FIFO, leaves
/// only its empty line); with `staged`, from the reports that wait there, and
/// ALLSTAT waits with them. The run's
/// scratch files have no names to remove: each is unlinked as it is made.
void FinishOutputFiles(const RunSettings& run, StagedOutputs* staged = nullptr);

/// The same from the reports that wait in `reports`, ALLSTAT to wait in `into`
/// (apart from them, to follow outputs that are still being written).
void FinishOutputFiles(const RunSettings& run, const StagedOutputs& reports, StagedOutputs& into);

}  // namespace quilo

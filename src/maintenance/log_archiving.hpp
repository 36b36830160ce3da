#pragma once

#include "driver/run_state.hpp"

/// Moves the log's lines older than ARCLOG days into a dated file and hands it to the archiver.
void ArchiveLog(RunState& run);

#pragma once

#include "driver/run_state.hpp"
#include "screen/primitives/screen.hpp"
#include "text/split.hpp"

/// Shows the calls of the window on the terminal until the operator leaves with Esc.
void RunCallBrowser(RunState& run);

/// The browser's line of every call from quilo.ses (items 1..CallCount, 78
/// characters each); a quilox.ttt left in TEMP is removed on the way.
TextList PrepareCallLines(const RunState& run);

/// The list cycle on the screen: the call list, each chosen call's file in the
/// viewer, until Esc in the list leaves a cleared light-grey screen.
void BrowseCalls(RunState& run, Screen& screen, const TextList& callLines);

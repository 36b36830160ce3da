#pragma once

#include "driver/run_state.hpp"
#include "screen/primitives/screen.hpp"
#include "text/split.hpp"

/// Shows the calls of the window on the terminal until the operator leaves with
/// Esc, or the terminal goes away; returns the number of a signal (Ctrl-C,
/// SIGTERM, SIGHUP, SIGQUIT) that ended it instead, or 0.
int RunCallBrowser(RunState& run);

/// The browser's line of every call from quilo.ses (items 1..CallCount, 78
/// characters each); a quilox.ttt left in TEMP is removed on the way.
TextList PrepareCallLines(const RunState& run);

/// The list cycle on the screen's display: the call list, each chosen call's
/// lines in the viewer, until Esc in the list leaves a cleared light-grey screen.
/// The screen takes the display's rows, and is laid out again when they change.
void BrowseCalls(RunState& run, Screen& screen, const TextList& callLines);

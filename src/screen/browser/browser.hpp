#pragma once

#include <string>

#include "analysis/model.hpp"
#include "screen/primitives/screen.hpp"
#include "text/split.hpp"

namespace quilo {

/// What the browser shows and uses besides the window's calls.
struct BrowserFrame {
  std::string banner;         ///< centred on the last row
  std::string staleViewFile;  ///< the viewer's scratch file of earlier versions, removed when found
};

/// Shows the calls of the window on the display until the operator leaves with
/// Esc, or the display goes away; returns the number of a signal (Ctrl-C,
/// SIGTERM, SIGHUP, SIGQUIT) that ended it instead, or 0. Without a display
/// (null: no terminal to show it on) the run is told so and goes on.
int RunCallBrowser(const WindowModel& model, const BrowserFrame& frame, Display* display);

/// The browser's line of every call (items 1..calls, 78 characters each).
TextList PrepareCallLines(const WindowModel& model);

/// The list cycle on the screen's display: the call list, each chosen call's
/// lines in the viewer, until Esc in the list leaves a cleared light-grey screen.
/// The screen takes the display's rows, and is laid out again when they change.
void BrowseCalls(const WindowModel& model, const BrowserFrame& frame, Screen& screen, const TextList& callLines);

}  // namespace quilo

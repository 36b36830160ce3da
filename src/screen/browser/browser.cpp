#include "screen/browser/browser.hpp"

void RunCallBrowser(RunState& /*run*/) {}

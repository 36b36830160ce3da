#pragma once

#include <string_view>

#include "analysis/model.hpp"
#include "settings/report_window.hpp"
#include "text/dates.hpp"

/// The analysis of the log, from the window extraction to the links' transfers:
/// the model of the report window. Its one scratch file left is the window file.
WindowModel AnalyseLog(const RunSettings& run);

/// The seven reports over the model, each that is switched on into its file.
void WriteReports(const WindowModel& model, const RunSettings& run);

/// The web page over the model and the reports that are switched on, when HTMLSTAT names one.
void WriteWebPageIfNamed(const WindowModel& model, const RunSettings& run);

/// One whole run in the current directory with the given command tail and today's
/// date; returns the exit status (0, 255 after a failure, 128 + the signal that ended the browser).
int RunQuilo(std::string_view commandTail, const CivilDate& today);

/// The run that the program's arguments ask for, on today's date from the clock.
int RunQuiloMain(int argc, char** argv);

#pragma once

#include <string_view>

#include "driver/run_state.hpp"

/// The most days a report window holds: a longer one only repeats the same day stamps.
inline constexpr long long kMostWindowDays = 100000;

/// Reads the command tail (the program's arguments joined by single blanks) into
/// dayOffset and viewSwitch.
void ReadCommandLine(RunState& run, std::string_view commandTail);

/// Sets today, endDay, reportDay, dateTag and reportWindow from dayOffset and DAYS.
void ComputeReportWindow(RunState& run, const CivilDate& today);

/// Completes the TEMP directory and replaces the seven report names by the files they name.
void CompleteOutputNames(RunState& run);

#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/model.hpp"

namespace quilo {

// What the history report and the call browser both show of a call: its
// columns' heads, its time span, codes and on-line time, and the legend of the codes.

/// The heads of a call's columns: time, codes and address, in, out, on-line, CPS.
const std::vector<std::string_view>& CallHeads();

/// The first five characters of the start and end times, joined by "-" (14:02-14:07).
std::string CallTimeSpan(const WindowModel& model, const Call& call);

/// The four one-character codes of a call: protection, direction, protocol and result.
std::string SessionCodes(const WindowModel& model, const Call& call);

/// The on-line time as its clock, the sixth character always a colon.
std::string CallOnlineText(const WindowModel& model, const Call& call);

/// The four legend lines that explain the codes, above the history table and the call browser's list.
const std::array<std::string, 4>& SessionCodesLegend();

}  // namespace quilo

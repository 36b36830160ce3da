#pragma once

#include <array>
#include <string>

#include "analysis/model.hpp"

// The one-character codes of a call that the history report and the call browser show.

/// The four one-character codes of a call: protection, direction, protocol and result.
std::string SessionCodes(const WindowModel& model, const Call& call);

/// The four legend lines that explain the codes, above the history table and the call browser's list.
const std::array<std::string, 4>& SessionCodesLegend();

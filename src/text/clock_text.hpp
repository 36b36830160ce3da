#pragma once

#include <string>
#include <string_view>

namespace quilo {

/// Seconds as a clock text h:mm:ss with at least two digits a part (100:00:05, 00:00:-5).
std::string FormatClock(long long seconds);

/// The seconds of a clock text HH:MM:SS, read from characters 1-2, 4-5 and 7-8.
long long ParseClock(std::string_view text);

}  // namespace quilo

#pragma once

#include <string>
#include <string_view>

// The number cells that the reports and the call browser share.

/// A count in the picture "####".
std::string CountCell(long long count);

/// A byte count in the picture "###,###,###".
std::string BytesCell(long long bytes);

/// A transfer rate capped at 9999, left-aligned in four columns.
std::string RateCell(long long cps);

/// A rate text in four columns, "9999" standing for any text longer than four characters.
std::string RateText(std::string_view text);

/*
 * Writes counts, byte counts and rates as fixed-width cells; a number too wide for its picture
 * makes the cell longer, while rates stay within four columns.
 */
#include "text/cells.hpp"

#include <algorithm>

#include "text/numbers.hpp"
#include "text/strings.hpp"

std::string CountCell(long long count) { return FormatPicture(count, "####"); }

std::string BytesCell(long long bytes) { return FormatPicture(bytes, "###,###,###"); }

std::string RateCell(long long cps) { return PadRight(std::to_string(std::min(cps, 9999LL)).substr(0, 4), 4); }

std::string RateText(std::string_view text) { return PadRight(text.size() > 4 ? "9999" : text, 4); }

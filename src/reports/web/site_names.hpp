#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/model.hpp"

namespace quilo {

// The names of the site's pages. A link's page is named from its address
// ("2:5020/1.7" gives "2-5020-1.7.html") in a form that is safe on every
// filesystem: digits, small letters, "-" and a "." between digits stand for
// themselves; a capital letter becomes small; ":" and "/" become "-"; every
// other byte becomes "_" and two hex digits. No name begins with "." or
// leaves the site's directory, and no two differ only in case.

/// The name of a link's page without ".html", before names that clash are told apart.
std::string PageStemOfAddress(std::string_view address);

/// The page names of the links, in their order: each its address's stem, the
/// later of two equal stems, or one equal to a name already taken, followed by
/// "_x2", "_x3" and so on (a form no address gives).
std::vector<std::string> LinkPageNames(const std::vector<Link>& links, const std::set<std::string>& taken);

/// The page of one month of a long table: "stem_m2026-03.html".
std::string MonthPageName(std::string_view stem, int year, int month);

}  // namespace quilo

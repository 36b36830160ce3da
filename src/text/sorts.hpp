#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/split.hpp"

namespace quilo {

/// The key whose text order is the order of a node address's zone, net, node
/// and point: four fields of six characters, each a number behind a blank or a "-"
/// (a part beyond -32768..32767 counts as the nearest end of that range).
std::string AddressSortKey(std::string_view address);

/// Sorts slots 1..n of the list by AddressSortKey with the halving-gap Shell sort,
/// so that addresses with equal keys end in that sort's own order.
void SortByAddress(TextList& list);

}  // namespace quilo

#include "analysis/link_list.hpp"

void BuildLinkList(RunState& /*run*/) {}

#include "analysis/link_transfers.hpp"

void GatherLinkTransfers(RunState& /*run*/) {}

#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/model.hpp"

namespace quilo {

/// The distinct addresses that ended a call, each where its first call stands,
/// sorted by address.
TextList ListLinkAddresses(const TextPool& texts, const Calls& calls);

/// The links of the addresses in their order, each with its earliest call and
/// its totals: its dial attempts and the sums of its calls, in call order.
std::vector<Link> TotalLinks(const TextList& addresses, const TextPool& texts, const Calls& calls,
                             const std::unordered_map<std::string, long long>& dialled);

/// Adds a call's session to the totals: its direction, abort, bytes and on-line seconds.
void AddCallToTotals(LinkTotals& totals, const Call& call, const TextPool& texts);

/// The sorted link list of the calls, with their totals.
std::vector<Link> BuildLinkList(const TextPool& texts, const Calls& calls,
                                const std::unordered_map<std::string, long long>& dialled);

/// Bytes in and out per on-line second; totals never on line divide by one.
long long LinkCps(const LinkTotals& totals);

/// The on-line seconds of a call: its on-line time with the sixth character taken for a colon.
long long OnlineSecondsOf(std::string_view onlineTime);

}  // namespace quilo

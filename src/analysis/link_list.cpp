/*
 * Turns a window's calls into links sorted by address, each with its totals. The addresses are
 * collected and sorted first; one pass over the calls then finds each call's link by address text
 * and adds the call to it, and the rates come last, from the finished sums. Slot 0 of the address
 * list is a filler, so link k has address k + 1.
 */
#include "analysis/link_list.hpp"

#include <unordered_set>

#include "text/clock_text.hpp"
#include "text/numbers.hpp"
#include "text/sorts.hpp"
#include "text/strings.hpp"

namespace quilo {

TextList ListLinkAddresses(const TextPool& texts, const Calls& calls) {
  // An address takes the place of its first call; the exact text decides, so
  // addresses that differ only in case or in a domain are links of their own.
  TextList addresses(1);
  // Ids are enough here, as the pool gives equal texts one id.
  std::unordered_set<TextId> known;
  for (const Call& call : calls) {
    if (known.insert(call.address).second) addresses.emplace_back(texts[call.address]);
  }
  SortByAddress(addresses);
  return addresses;
}

long long OnlineSecondsOf(std::string_view onlineTime) {
  // The seconds are taken from the end of the text: "00:12.34" gives "00:12" and "34", parsed as
  // "00:12:34".
  std::string_view lastTwo = Mid(onlineTime, onlineTime.size() >= 2 ? onlineTime.size() - 1 : 1);
  return ParseClock(std::string(Mid(onlineTime, 1, 5)) + ":" + std::string(lastTwo));
}

void AddCallToTotals(LinkTotals& t, const Call& call, const TextPool& texts) {
  t.sessions = HeldSum(t.sessions, 1);
  // A call of another direction still counts as a session, with its bytes, but its seconds go
  // nowhere.
  if (call.direction == 1) t.incoming = HeldSum(t.incoming, 1);
  if (call.direction == 2) t.outgoing = HeldSum(t.outgoing, 1);
  if (call.aborted == 1) t.aborted = HeldSum(t.aborted, 1);
  t.bytesIn = HeldSum(t.bytesIn, call.bytesIn);
  t.bytesOut = HeldSum(t.bytesOut, call.bytesOut);
  long long seconds = OnlineSecondsOf(texts[call.onlineTime]);
  if (call.direction == 1) t.incomingSeconds = HeldSum(t.incomingSeconds, seconds);
  if (call.direction == 2) t.outgoingSeconds = HeldSum(t.outgoingSeconds, seconds);
}

std::vector<Link> TotalLinks(const TextList& addresses, const TextPool& texts, const Calls& calls,
                             const std::unordered_map<std::string, long long>& dialled) {
  // The list must hold at least its filler slot, or the subtraction wraps around.
  std::vector<Link> links(addresses.size() - 1);
  // The keys are views of the links' own addresses, so links must not grow or shrink while this
  // map is used.
  std::unordered_map<std::string_view, std::size_t> linkOf;
  for (std::size_t k = 0; k < links.size(); ++k) {
    links[k].address = addresses[k + 1];
    links[k].firstCall = calls.empty() ? 0 : calls.size() - 1;  // a link without a call shows the last one
    linkOf.emplace(links[k].address, k);
    if (auto found = dialled.find(links[k].address); found != dialled.end()) links[k].totals.calls = found->second;
  }
  std::vector<bool> seen(links.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const Call& call = calls[i];
    auto found = linkOf.find(texts[call.address]);
    if (found == linkOf.end()) continue;
    Link& link = links[found->second];
    // Index 0 is a valid first call, so firstCall alone cannot tell whether one was found.
    if (!seen[found->second]) link.firstCall = i;
    seen[found->second] = true;
    AddCallToTotals(link.totals, call, texts);
  }
  for (Link& link : links) link.totals.cps = LinkCps(link.totals);
  return links;
}

long long LinkCps(const LinkTotals& totals) {
  long long seconds = totals.OnlineSeconds();
  // The division drops the fraction: 1000 bytes in 3 seconds give 333.
  return HeldSum(totals.bytesIn, totals.bytesOut) / (seconds == 0 ? 1 : seconds);
}

std::vector<Link> BuildLinkList(const TextPool& texts, const Calls& calls,
                                const std::unordered_map<std::string, long long>& dialled) {
  return TotalLinks(ListLinkAddresses(texts, calls), texts, calls, dialled);
}

}  // namespace quilo

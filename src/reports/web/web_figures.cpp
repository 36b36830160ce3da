#include "reports/web/web_figures.hpp"

#include <algorithm>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "reports/layout.hpp"
#include "reports/summary.hpp"
#include "text/numbers.hpp"

namespace quilo {

namespace {

// The rows of the top links and of the mailers.
constexpr std::size_t kRanked = 10;

// The hour of a call-start line's time of day, or -1 when it has none.
int HourOf(std::string_view clock) {
  // The length test comes first, so an empty or one-character clock is never indexed past its end.
  if (clock.size() < 2 || clock[0] < '0' || clock[0] > '2' || clock[1] < '0' || clock[1] > '9') return -1;
  int hour = (clock[0] - '0') * 10 + (clock[1] - '0');
  return hour < 24 ? hour : -1;
}

// The calls by the hour and by the day of their start lines, in one pass over them.
void GatherHoursAndTraffic(const WindowModel& model, const CivilDate& endDay, const TextList& reportWindow,
                           const CivilDate& today, WebFigures& figures) {
  figures.byWeek = figures.days > kMostDailyBars;
  std::vector<DayTraffic> traffic = TrafficSlots(figures.days, endDay, today);
  std::unordered_map<std::string_view, long long> daysBack = DaysBackOfStamps(reportWindow);
  // The calls of one day follow each other: the slot of the last day is looked up once.
  TextId lastDay = 0;
  long long lastSlot = -1;
  bool looked = false;
  for (const Call& call : model.calls) {
    int hour = HourOf(model.Text(call.startClock));
    if (hour >= 0 && call.direction == 1) ++figures.hours[hour].incoming;
    if (hour >= 0 && call.direction == 2) ++figures.hours[hour].outgoing;
    if (std::optional<long long> day = model.DayOf(call)) {
      // A dated window: the call's own date, also in a window of more than a year.
      const long long back = DaysFromCivil(endDay) - *day;
      lastSlot = back < 0 || back >= figures.days
                     ? -1
                     : static_cast<long long>(traffic.size() - 1 - SlotOfDaysBack(back, figures.days));
    } else if (!looked || call.startDay != lastDay) {
      auto found = daysBack.find(model.Text(call.startDay));
      lastSlot = found == daysBack.end()
                     ? -1
                     : static_cast<long long>(traffic.size() - 1 - SlotOfDaysBack(found->second, figures.days));
      lastDay = call.startDay;
      looked = true;
    }
    if (lastSlot < 0) continue;
    DayTraffic& slot = traffic[static_cast<std::size_t>(lastSlot)];
    slot.bytesIn = HeldSum(slot.bytesIn, call.bytesIn);
    slot.bytesOut = HeldSum(slot.bytesOut, call.bytesOut);
  }
  figures.traffic = std::move(traffic);
}

void GatherTopLinks(const WindowModel& model, WebFigures& figures) {
  std::vector<std::size_t> order(model.links.size());
  std::iota(order.begin(), order.end(), 0);
  auto traffic = [&](std::size_t k) { return HeldSum(model.links[k].totals.bytesIn, model.links[k].totals.bytesOut); };
  // The stable sort leaves links with equal traffic in the model's order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return traffic(a) > traffic(b); });
  order.resize(std::min(order.size(), kRanked));
  for (std::size_t k : order) {
    const Link& link = model.links[k];
    // The link's index in the model is kept because the ranking loses it; the page name stays
    // empty here.
    figures.topLinks.push_back({link.address, link.totals.bytesIn, link.totals.bytesOut, k, {}});
  }
}

void GatherMailers(const WindowModel& model, WebFigures& figures) {
  std::vector<MailerUse> uses;
  std::unordered_map<std::string_view, std::size_t> index;
  for (const Link& link : model.links) {
    std::string_view mailer = model.Text(model.RemoteOf(FirstCallOf(model, link)).mailer);
    auto [found, added] = index.try_emplace(mailer, uses.size());
    if (added) uses.push_back({std::string(mailer), 0});
    ++uses[found->second].links;
  }
  std::stable_sort(uses.begin(), uses.end(), [](const MailerUse& a, const MailerUse& b) { return a.links > b.links; });
  uses.resize(std::min(uses.size(), kRanked));
  figures.mailers = std::move(uses);
}

}  // namespace

std::unordered_map<std::string_view, long long> DaysBackOfStamps(const TextList& reportWindow) {
  std::unordered_map<std::string_view, long long> daysBack;
  // Entry 0 is no day, and entry 1 is the report day, zero days back. A repeated stamp keeps its
  // first, most recent place. The keys view the list's text, so the list must outlive the map.
  for (std::size_t i = 1; i < reportWindow.size(); ++i) daysBack.try_emplace(reportWindow[i], i - 1);
  return daysBack;
}

std::vector<DayTraffic> TrafficSlots(long long days, const CivilDate& endDay, const CivilDate& today) {
  long long span = days > kMostDailyBars ? 7 : 1;
  // Rounds up, so days left over get a bar of their own: 100 days by week make 15 slots.
  long long slots = (std::max(0LL, days) + span - 1) / span;
  // Slot 0 holds the report day (or the week that ends on it); the chart shows the oldest first.
  std::vector<DayTraffic> traffic(static_cast<std::size_t>(slots));
  for (long long slot = 0; slot < slots; ++slot) {
    DayTraffic& bar = traffic[static_cast<std::size_t>(slots - 1 - slot)];
    // The oldest slot is clipped to the window: for 100 days by week, slot 14 ends at 99 days
    // back, not 104, and covers 2 days.
    long long oldest = std::min(slot * span + span - 1, days - 1);
    bar.first = AddDays(endDay, -oldest);
    bar.days = static_cast<int>(oldest - slot * span + 1);
    bar.running = slot == 0 && endDay == today;
  }
  return traffic;
}

std::size_t SlotOfDaysBack(long long daysBack, long long days) {
  // By week, 0 to 6 days back give slot 0 and 7 to 13 give slot 1.
  return static_cast<std::size_t>(daysBack / (days > kMostDailyBars ? 7 : 1));
}

WebFigures GatherWebFigures(const WindowModel& model, const RunSettings& run, const CivilDate& today) {
  const CivilDate& endDay = run.endDay;
  const TextList& reportWindow = run.reportWindow;
  WebFigures figures;
  figures.days = run.days.count;
  figures.lastDay = endDay;
  // A window of no days is named by its report day alone.
  figures.firstDay = CivilFromDays(std::min(run.days.first, run.days.last));
  figures.callCount = static_cast<long long>(model.calls.size());
  figures.linkCount = static_cast<long long>(model.links.size());
  figures.totals = GrandTotals(model.links);
  GatherHoursAndTraffic(model, endDay, reportWindow, today, figures);
  GatherTopLinks(model, figures);
  GatherMailers(model, figures);
  return figures;
}

}  // namespace quilo

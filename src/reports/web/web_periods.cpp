/*
 * Turns a store's months into the periods that the site draws, and names them. Long stores are
 * folded into calendar quarters in one pass.
 */
#include "reports/web/web_periods.hpp"

#include "text/numbers.hpp"

namespace quilo {

namespace {

// Adds only the four counts; the sum keeps its own year and months.
void Add(PeriodTotals& sum, const PeriodTotals& part) {
  sum.dials = HeldSum(sum.dials, part.dials);
  sum.sessions = HeldSum(sum.sessions, part.sessions);
  sum.bytesIn = HeldSum(sum.bytesIn, part.bytesIn);
  sum.bytesOut = HeldSum(sum.bytesOut, part.bytesOut);
}

}  // namespace

std::vector<PeriodTotals> SitePeriods(const std::vector<PeriodTotals>& months) {
  if (months.size() <= kMostMonthlyBars) return months;
  std::vector<PeriodTotals> quarters;
  for (const PeriodTotals& month : months) {
    // Whole division finds the quarter's first month: May gives (5 - 1) / 3 * 3 + 1 = 4.
    int first = (month.month - 1) / 3 * 3 + 1;
    // Only the newest quarter is compared, so the months must come in ascending order.
    if (quarters.empty() || quarters.back().year != month.year || quarters.back().month != first) {
      quarters.push_back({month.year, first, 3, 0, 0, 0, 0});
    }
    Add(quarters.back(), month);
  }
  return quarters;
}

std::string PeriodName(const PeriodTotals& period, const PageWords& words) {
  if (period.months == 1) return PageMonth(period.year, period.month, words);
  std::string number = std::to_string((period.month - 1) / 3 + 1);
  // "Q1 2026"; in Russian the word follows the number: "1 кв. 2026".
  return (words.htmlLang == "ru" ? number + " " + std::string(words.quarter) : std::string(words.quarter) + number) +
         " " + std::to_string(period.year);
}

}  // namespace quilo

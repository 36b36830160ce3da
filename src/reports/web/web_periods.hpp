#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "reports/web/web_words.hpp"

namespace quilo {

// The periods of a history store as the site draws and names them.

/// The calls of a month, of a quarter, or of a run of days.
struct PeriodTotals {
  int year = 0;
  int month = 0;   ///< the first month of the period, 1..12
  int months = 1;  ///< 1 for a month, 3 for a quarter
  /// Dial attempts outside calls to every address: not the summary's outgoing calls, which are only
  /// the dials of the window's links, nor the failed calls' dials, which are those of days with a failure.
  long long dials = 0;
  long long sessions = 0;  ///< calls closed by their call-end line
  long long bytesIn = 0;
  long long bytesOut = 0;
};

/// The most months the site draws one by one; a longer store is drawn by quarter.
inline constexpr std::size_t kMostMonthlyBars = 36;

/// The months of the store, ascending, as the site draws them: the months
/// themselves, or for more than kMostMonthlyBars of them their quarters.
std::vector<PeriodTotals> SitePeriods(const std::vector<PeriodTotals>& months);

/// A period as the site names it: "March 2026", or "Q1 2026" for a quarter.
std::string PeriodName(const PeriodTotals& period, const PageWords& words);

}  // namespace quilo

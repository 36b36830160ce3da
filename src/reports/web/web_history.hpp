#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reports/web/web_periods.hpp"
#include "reports/web/web_words.hpp"

namespace quilo {

// What a history store adds to the site: the traffic and calls of every month
// it holds, and the window against the window before it.

/// What the site shows of a history store.
struct SiteHistory {
  std::vector<PeriodTotals> periods;  ///< as SitePeriods gives them
  PeriodTotals window;                ///< the report window's days
  PeriodTotals before;                ///< as many days just before them
  long long days = 0;                 ///< the window's days
};

/// The history section of the index page: its heading (id "history"), a chart
/// of the bytes by period, the periods' table and the window against the one before.
std::string HistorySection(const SiteHistory& history, const PageWords& words);

}  // namespace quilo

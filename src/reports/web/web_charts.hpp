#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "reports/web/web_figures.hpp"
#include "reports/web/web_periods.hpp"
#include "reports/web/web_text.hpp"
#include "reports/web/web_words.hpp"

namespace quilo {

// The charts of the web page: figures in, inline SVG (UTF-8) out. Every bar is
// a <g class="bar"> with its figures as a tooltip and, where it fits, as a
// label; the colours come from the page's style sheet.

/// Calls started in each hour of the day, incoming and outgoing stacked.
Html HourLoadChart(const WebFigures& figures, const PageWords& words);

/// Bytes in and out stacked, per day of the window or per week.
Html TrafficChart(const WebFigures& figures, const PageWords& words);

/// Bytes in and out stacked over the bars given (a link's page draws its own).
Html TrafficChartOf(const std::vector<DayTraffic>& traffic, bool byWeek, bool anyCall, std::string_view id,
                    std::string_view title, const PageWords& words);

/// Bytes in and out stacked per month (or quarter) of a history store, or of
/// a link's page (its own `id` and `title`).
Html PeriodChart(const std::vector<PeriodTotals>& periods, const PageWords& words, std::string_view id = "history",
                 std::string_view title = {});

/// The top ten links by traffic as horizontal bars, in and out stacked.
Html TopLinksChart(const WebFigures& figures, const PageWords& words);

/// Links per mailer, the ten most used, as horizontal bars.
Html MailerChart(const WebFigures& figures, const PageWords& words);

/// A chart in its frame on a page, with the line that says, on a screen
/// narrower than the chart, that it scrolls sideways.
Html ChartFigure(const Html& chart, const PageWords& words);

/// A count with its digits grouped in threes.
std::string GroupedNumber(long long value, const PageWords& words);

/// A byte count in three significant digits and its unit ("218 kB", "4.1 MB").
std::string ShortBytes(long long bytes, const PageWords& words);

/// A time as the reports' columns write it ("71:58:20", and "9157d" for one too long
/// for hh:mm:ss), with the whole hh:mm:ss as its tooltip when it is shortened.
Html ClockTotal(long long seconds);

}  // namespace quilo

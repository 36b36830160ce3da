/*
 * Builds the index page's history section as one string: the chart by period, a table with a row
 * per period, and a table that sets the report window against the one before it. The period table
 * prints plain counts, while the second prints its byte rows through BytesTotal and adds a change
 * in per cent. Nothing is summed here: the totals and their grouping into quarters arrive ready in
 * the SiteHistory.
 */
#include "reports/web/web_history.hpp"

#include <cmath>
#include <cstdio>

#include "reports/web/web_charts.hpp"
#include "reports/web/web_page.hpp"
#include "reports/web/web_tables.hpp"
#include "reports/web/web_text.hpp"
#include "text/numbers.hpp"

namespace quilo {

namespace {

// The change from the window before to this one in per cent, one decimal; a dash when there was nothing before.
std::string Change(long long now, long long before, const PageWords& words) {
  // Keeps zero out of the divisor: from 0 to 0 reads "0" with no per cent sign, and from 0 to
  // anything else is the dash.
  if (before == 0) return now == 0 ? "0" : "\u2014";
  // Both counts become doubles before the subtraction, so it cannot overflow a long long. From 120
  // to 150 gives 30 / 120 * 100, written "+25.0".
  double change = (static_cast<double>(now) - static_cast<double>(before)) / static_cast<double>(before) * 100.0;
  char text[64];
  std::snprintf(text, sizeof text, "%+.1f", change);
  std::string out(text);
  if (auto point = out.find('.'); point != std::string::npos) out.replace(point, 1, words.decimalPoint);
  return out + "\u00A0%";
}

}  // namespace

std::string HistorySection(const SiteHistory& history, const PageWords& words) {
  // The first period speaks for all, since SitePeriods turns every month into a quarter or none.
  // An empty list has no front to read and counts as monthly.
  bool byQuarter = !history.periods.empty() && history.periods.front().months == 3;
  Html chart = PeriodChart(history.periods, words);
  Html html = Html::Markup("<div class=\"scroll\">\n");
  auto count = [&](long long value) { return Html::Utf8(GroupedNumber(value, words)); };
  HtmlTable periods("hp", PeriodColumns(words, byQuarter));
  for (const PeriodTotals& period : history.periods) {
    periods.Row();
    periods.Cell(Html::Utf8(PeriodName(period, words)));
    // These cells follow the name in this order, so the heads from PeriodColumns must keep the
    // same one.
    for (long long value : {period.dials, period.sessions, period.bytesIn, period.bytesOut}) periods.Cell(count(value));
    periods.EndRow();
  }
  html += std::move(periods).Close() + Html::Markup("</div>\n");
  // This window against as many days before it.
  html += Html::Markup("<h3 id=\"window-before\">") + Html::Word(words.thisWindow) + Html::Markup(" / ") +
          Html::Word(words.windowBefore) + Html::Markup("</h3>\n<div class=\"scroll\">\n");
  HtmlTable windows("hw", WindowColumns(words));
  struct Row {
    PageWord label;
    long long now, before;
    bool bytes;
  };
  const Row kRows[] = {{words.allDials, history.window.dials, history.before.dials, false},
                       {words.sessions, history.window.sessions, history.before.sessions, false},
                       {words.bytesIn, history.window.bytesIn, history.before.bytesIn, true},
                       {words.bytesOut, history.window.bytesOut, history.before.bytesOut, true}};
  for (const Row& row : kRows) {
    auto figure = [&](long long value) { return row.bytes ? BytesTotal(value, words) : count(value); };
    windows.Row();
    windows.Cell(Html::Word(row.label));
    windows.Cell(figure(row.now));
    windows.Cell(figure(row.before));
    windows.Cell(Html::Utf8(Change(row.now, row.before, words)));
    windows.EndRow();
  }
  html += std::move(windows).Close() + Html::Markup("</div>\n");
  return (Html::Markup("<h2 id=\"history\">") + Html::Word(words.history) +
          Html::Markup("</h2>\n<div class=\"charts\">\n") + ChartFigure(chart, words) + Html::Markup("</div>\n") + html)
      .str();
}

}  // namespace quilo

/*
 * Builds the history part of the index page as one HTML string: a chart of the periods, a table
 * with a row per period, and a table that sets the window's figures against those of the window
 * before. The periods are drawn in the order given, so their order and their grouping into months
 * or quarters must be settled by the caller. Change works out the last column of the second table.
 */
#include "reports/web/web_history.hpp"

#include <cmath>
#include <cstdio>

#include "reports/web/web_charts.hpp"
#include "text/numbers.hpp"

namespace quilo {

namespace {

// The change from the window before to this one in per cent, one decimal; a dash when there was nothing before.
std::string Change(long long now, long long before, const PageWords& words) {
  // Comes first because the division below needs a nonzero divisor. Two empty windows give a bare
  // 0, with no per cent sign.
  if (before == 0) return now == 0 ? "0" : "\u2014";
  double change = (static_cast<double>(now) - static_cast<double>(before)) / static_cast<double>(before) * 100.0;
  char text[64];
  // The plus flag puts a sign on a rise too: 150 after 120 is 30 / 120 * 100, so +25.0, and equal
  // figures give +0.0.
  std::snprintf(text, sizeof text, "%+.1f", change);
  std::string out(text);
  if (auto point = out.find('.'); point != std::string::npos) out.replace(point, 1, words.decimalPoint);
  return out + "\u00A0%";
}

}  // namespace

std::string HistorySection(const SiteHistory& history, const PageWords& words) {
  // The first period speaks for the rest, since SitePeriods gives either months or quarters, not a
  // mix; an empty history is headed as months.
  bool byQuarter = !history.periods.empty() && history.periods.front().months == 3;
  std::string html = "<h2 id=\"history\">" + std::string(words.history) + "</h2>\n";
  html += "<div class=\"charts\">\n<figure>\n" + PeriodChart(history.periods, words) + "</figure>\n</div>\n";
  html += "<div class=\"scroll\">\n<table class=\"r1\">\n<thead><tr><th>" +
          std::string(byQuarter ? words.quarterAxis : words.monthAxis) + "<th>" + std::string(words.outgoingCalls) +
          "<th>" + std::string(words.sessions) + "<th>" + std::string(words.bytesIn) + "<th>" +
          std::string(words.bytesOut) + "</thead>\n<tbody>\n";
  for (const PeriodTotals& period : history.periods) {
    html += "<tr><td>" + PeriodName(period, words) + "<td>" + GroupedNumber(period.calls, words) + "<td>" +
            GroupedNumber(period.sessions, words) + "<td>" + GroupedNumber(period.bytesIn, words) + "<td>" +
            GroupedNumber(period.bytesOut, words) + "\n";
  }
  html += "</tbody>\n</table>\n</div>\n";
  // This window against as many days before it.
  html +=
      "<h3 id=\"window-before\">" + std::string(words.thisWindow) + " / " + std::string(words.windowBefore) + "</h3>\n";
  html += "<div class=\"scroll\">\n<table class=\"r1\">\n<thead><tr><th><th>" + std::string(words.thisWindow) + "<th>" +
          std::string(words.windowBefore) + "<th>" + std::string(words.change) + "</thead>\n<tbody>\n";
  struct Row {
    std::string_view label;
    long long now, before;
    bool bytes;
  };
  const Row kRows[] = {{words.outgoingCalls, history.window.calls, history.before.calls, false},
                       {words.sessions, history.window.sessions, history.before.sessions, false},
                       {words.bytesIn, history.window.bytesIn, history.before.bytesIn, true},
                       {words.bytesOut, history.window.bytesOut, history.before.bytesOut, true}};
  for (const Row& row : kRows) {
    // Byte rows show the short form and keep the exact count in the tooltip; calls and sessions
    // are written in full.
    auto figure = [&](long long value) {
      return row.bytes ? "<span title=\"" + GroupedNumber(value, words) + "\">" + ShortBytes(value, words) + "</span>"
                       : GroupedNumber(value, words);
    };
    html += "<tr><td>" + std::string(row.label) + "<td>" + figure(row.now) + "<td>" + figure(row.before) + "<td>" +
            Change(row.now, row.before, words) + "\n";
  }
  return html + "</tbody>\n</table>\n</div>\n";
}

}  // namespace quilo

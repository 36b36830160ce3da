#include "reports/web/web_charts.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string_view>
#include <vector>

#include "reports/web/web_text.hpp"
#include "text/dates.hpp"
#include "text/numbers.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

constexpr double kWidth = 640;
constexpr double kPlotLeft = 76;
constexpr double kPlotRight = 624;

// One bar: its label under (or beside) it, its two stacked parts (the second
// may stay 0), the text printed at its end and the tooltip.
struct Bar {
  Html label;
  double first = 0;
  double second = 0;
  Html value;
  Html tip;
  std::string href{};    ///< the path of the page that the label links to, or none
  bool partial = false;  ///< the bar covers part of its day or week only
};

// What one chart draws, besides its bars.
struct ChartFrame {
  std::string_view id;
  std::string_view title;
  std::string_view categoryAxis;
  std::string_view valueAxis;
  std::vector<std::pair<std::string_view, std::string_view>> legend;  ///< class, name
  std::function<std::string(double)> tickText;
  std::string_view emptyText;  ///< drawn where the bars would stand when there are none
};

std::string Coordinate(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string out(text);
  if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
  return out;
}

// A coordinate as an attribute's value.
Html Number(double value) { return Html::Utf8(Coordinate(value)); }

// The width of UTF-8 text in the chart's units at a font size, roughly.
double TextWidth(std::string_view utf8, double fontSize) {
  double characters = 0;
  for (char c : utf8) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return characters * fontSize * 0.6;
}

// A value axis from a round bottom (0, or below it when a damaged log gave a
// negative figure) to a round top, in at most five steps of 1, 2 or 5 times a power of ten.
struct ValueAxis {
  double bottom = 0;
  double top = 1;
  double step = 1;
};

ValueAxis AxisFor(double least, double most) {
  least = std::min(least, 0.0);
  most = std::max(most, 0.0);
  double span = most - least;
  if (span <= 0) return {};
  for (double magnitude = 1;; magnitude *= 10) {
    for (double factor : {1.0, 2.0, 5.0}) {
      double step = factor * magnitude;
      double bottom = std::floor(least / step) * step;
      double top = std::ceil(most / step) * step;
      if (top - bottom <= step * 5) return {bottom, top == bottom ? bottom + step : top, step};
    }
  }
}

// The smallest and the largest end of the bars' stacked parts.
std::pair<double, double> RangeOf(const std::vector<Bar>& bars) {
  double least = 0;
  double most = 0;
  for (const Bar& bar : bars) {
    least = std::min({least, bar.first, bar.first + bar.second});
    most = std::max({most, bar.first, bar.first + bar.second});
  }
  return {least, most};
}

Html Text(std::string_view cls, double x, double y, std::string_view anchor, const Html& text,
          std::string_view transform = {}) {
  Html out = Html::Markup("<text class=\"") + Html::Utf8(cls) + Html::Markup("\"");
  if (transform.empty()) {
    out += Html::Markup(" x=\"") + Number(x) + Html::Markup("\" y=\"") + Number(y) + Html::Markup("\"");
  } else {
    out += Html::Markup(" transform=\"translate(") + Number(x) + Html::Markup(" ") + Number(y) + Html::Markup(") ") +
           Html::Utf8(transform) + Html::Markup("\"");
  }
  if (!anchor.empty()) out += Html::Markup(" text-anchor=\"") + Html::Utf8(anchor) + Html::Markup("\"");
  return out + Html::Markup(">") + text + Html::Markup("</text>\n");
}

// A rectangle between two corners in any order: never a negative width or height.
Html Rect(std::string_view cls, double x, double y, double width, double height) {
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  return Html::Markup("<rect class=\"") + Html::Utf8(cls) + Html::Markup("\" x=\"") + Number(x) +
         Html::Markup("\" y=\"") + Number(y) + Html::Markup("\" width=\"") + Number(width) +
         Html::Markup("\" height=\"") + Number(height) + Html::Markup("\"/>");
}

Html Line(std::string_view cls, double x1, double y1, double x2, double y2) {
  return Html::Markup("<line class=\"") + Html::Utf8(cls) + Html::Markup("\" x1=\"") + Number(x1) +
         Html::Markup("\" y1=\"") + Number(y1) + Html::Markup("\" x2=\"") + Number(x2) + Html::Markup("\" y2=\"") +
         Number(y2) + Html::Markup("\"/>\n");
}

Html OpenChart(const ChartFrame& frame, double height) {
  Html svg = Html::Markup("<svg id=\"chart-") + Html::Utf8(frame.id) +
             Html::Markup("\" class=\"chart\" viewBox=\"0 0 ") + Number(kWidth) + Html::Markup(" ") + Number(height) +
             Html::Markup("\" role=\"img\">\n");
  const Html title = Html::Utf8(frame.title);
  svg += Html::Markup("<title>") + title + Html::Markup("</title>\n");
  svg += Html::Markup("<text class=\"title\" x=\"16\" y=\"26\">") + title + Html::Markup("</text>\n");
  double legendWidth = 0;
  for (const auto& entry : frame.legend) legendWidth += TextWidth(entry.second, 13) + 34;
  // A legend that would touch a long title goes on the line under it.
  double baseline = 16 + TextWidth(frame.title, 16) * 1.05 + legendWidth > kWidth - 16 ? 48 : 26;
  double x = kWidth - 16;
  for (auto it = frame.legend.rbegin(); it != frame.legend.rend(); ++it) {
    x -= TextWidth(it->second, 13) + 8;
    svg += Html::Markup("<text class=\"legend\" x=\"") + Number(x + 4) + Html::Markup("\" y=\"") + Number(baseline) +
           Html::Markup("\">") + Html::Utf8(it->second) + Html::Markup("</text>");
    x -= 12;
    svg += Rect(it->first, x, baseline - 10, 12, 12) + Html::Markup("\n");
    x -= 14;
  }
  return svg;
}

// Columns standing on a horizontal axis, their parts stacked; the value axis on the left.
Html ColumnChart(const ChartFrame& frame, const std::vector<Bar>& bars, bool valuesOnBars) {
  constexpr double kTop = 84;
  constexpr double kBottom = 250;
  constexpr double kHeight = 312;
  Html svg = OpenChart(frame, kHeight);
  auto [least, most] = RangeOf(bars);
  ValueAxis axis = AxisFor(least, most);
  auto y = [&](double value) { return kBottom - (value - axis.bottom) / (axis.top - axis.bottom) * (kBottom - kTop); };
  for (double tick = axis.bottom; tick <= axis.top + axis.step / 2; tick += axis.step) {
    svg += Line("grid", kPlotLeft, y(tick), kPlotRight, y(tick));
    svg += Text("tick", kPlotLeft - 6, y(tick) + 4, "end", Html::Utf8(frame.tickText(tick)));
  }
  svg += Line("axis", kPlotLeft, y(0), kPlotRight, y(0));
  svg += Text("axis-title", (kPlotLeft + kPlotRight) / 2, kHeight - 10, "middle", Html::Utf8(frame.categoryAxis));
  svg += Text("axis-title", 16, (kTop + kBottom) / 2, "middle", Html::Utf8(frame.valueAxis), "rotate(-90)");
  if (bars.empty()) {
    return svg +
           Text("empty", (kPlotLeft + kPlotRight) / 2, (kTop + kBottom) / 2, "middle", Html::Utf8(frame.emptyText)) +
           Html::Markup("</svg>\n");
  }
  double slot = (kPlotRight - kPlotLeft) / static_cast<double>(bars.size());
  double width = std::max(1.0, slot * 0.72);
  // Labels under the axis stand at most every 64 units, so that they never touch.
  std::size_t labelEvery = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(64 / slot)));
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const Bar& bar = bars[i];
    double x = kPlotLeft + slot * static_cast<double>(i) + (slot - width) / 2;
    double centre = x + width / 2;
    svg += Html::Markup("<g class=\"bar\"><title>") + bar.tip + Html::Markup("</title>");
    // The parts of a bar that covers less than its whole day or week are drawn paler.
    std::string first(frame.legend[0].first);
    if (bar.partial) first += " partial";
    svg += Rect(first, x, y(bar.first), width, y(0) - y(bar.first));
    if (frame.legend.size() > 1) {
      std::string second(frame.legend[1].first);
      if (bar.partial) second += " partial";
      svg += Rect(second, x, y(bar.first + bar.second), width, y(bar.first) - y(bar.first + bar.second));
    }
    svg += Html::Markup("</g>\n");
    if (valuesOnBars && bar.first + bar.second > 0) {
      svg += Text("value", centre + 4, y(bar.first + bar.second) - 4, {}, bar.value, "rotate(-90)");
    }
    if (bar.partial) svg += Text("mark", centre, kTop - 6, "middle", Html::Markup("*"));
    if (i % labelEvery == 0) svg += Text("tick", centre, kBottom + 16, "middle", bar.label);
  }
  return svg + Html::Markup("</svg>\n");
}

// Bars lying on the value axis, one row each, their label on the left and their value at their end.
Html RowChart(const ChartFrame& frame, const std::vector<Bar>& bars) {
  constexpr double kTop = 60;
  constexpr double kRow = 26;
  constexpr double kLeft = 208;
  constexpr double kLongest = 300;  // leaves room for the value text after the longest bar
  double rows = static_cast<double>(std::max<std::size_t>(bars.size(), 3));
  double bottom = kTop + rows * kRow;
  double height = bottom + 52;
  Html svg = OpenChart(frame, height);
  auto [least, most] = RangeOf(bars);
  ValueAxis axis = AxisFor(least, most);
  auto x = [&](double value) { return kLeft + (value - axis.bottom) / (axis.top - axis.bottom) * kLongest; };
  for (double tick = axis.bottom; tick <= axis.top + axis.step / 2; tick += axis.step) {
    svg += Line("grid", x(tick), kTop, x(tick), bottom);
    svg += Text("tick", x(tick), bottom + 16, "middle", Html::Utf8(frame.tickText(tick)));
  }
  svg += Line("axis", x(0), kTop, x(0), bottom);
  svg += Text("axis-title", x((axis.top + axis.bottom) / 2), height - 10, "middle", Html::Utf8(frame.valueAxis));
  svg += Text("axis-title", 16, (kTop + bottom) / 2, "middle", Html::Utf8(frame.categoryAxis), "rotate(-90)");
  if (bars.empty()) {
    return svg +
           Text("empty", x((axis.top + axis.bottom) / 2), (kTop + bottom) / 2, "middle", Html::Utf8(frame.emptyText)) +
           Html::Markup("</svg>\n");
  }
  Html hits;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const Bar& bar = bars[i];
    double top = kTop + kRow * static_cast<double>(i) + 4;
    double middle = top + (kRow - 8) / 2 + 4;
    svg += Html::Markup("<g class=\"bar\"><title>") + bar.tip + Html::Markup("</title>");
    svg += Rect(frame.legend[0].first, x(0), top, x(bar.first) - x(0), kRow - 8);
    if (frame.legend.size() > 1) {
      svg += Rect(frame.legend[1].first, x(bar.first), top, x(bar.first + bar.second) - x(bar.first), kRow - 8);
    }
    svg += Html::Markup("</g>\n");
    svg += Text("label", kLeft - 6, middle, "end", bar.label);
    double end = std::max({x(0), x(bar.first), x(bar.first + bar.second)});
    svg += Text("value", end + 6, middle, "start", bar.value);
    // A link over the row's label: the chart itself stays a picture.
    if (!bar.href.empty()) {
      hits += HtmlLink(Html::Markup("class=\"hit\""), bar.href,
                       Html::Markup("style=\"top:") + Number((top - 4) / height * 100) + Html::Markup("%;height:") +
                           Number(kRow / height * 100) + Html::Markup("%\""),
                       bar.label) +
              Html::Markup("\n");
    }
  }
  svg += Html::Markup("</svg>\n");
  return hits.str().empty() ? svg : Html::Markup("<div class=\"plot\">\n") + svg + hits + Html::Markup("</div>\n");
}

// Log text cut to a label's width, with an ellipsis where it was cut.
Html LabelText(std::string_view cp866, std::size_t width) {
  if (cp866.size() <= width) return Html::Log(cp866);
  return Html::Log(Mid(cp866, 1, width - 1)) + Html::Markup("\u2026");
}

Html BytesTip(const Html& what, long long bytesIn, long long bytesOut, const PageWords& words) {
  return what + Html::Utf8(": " + std::string(words.bytesIn) + " " + GroupedNumber(bytesIn, words) + ", " +
                           std::string(words.bytesOut) + " " + GroupedNumber(bytesOut, words));
}

// Three significant digits and a unit, for any count a damaged log can give:
// never an exponent, a negative count as its size with a minus sign.
std::string ShortBytesOf(double bytes, const PageWords& words) {
  std::size_t unit = 0;
  double size = std::fabs(bytes);
  while (unit + 1 < words.byteUnits.size() && size >= 999.5) {
    size /= 1000;
    ++unit;
  }
  char text[48];
  if (unit == 0 || size >= 99.95) {
    std::snprintf(text, sizeof text, "%.0f", size);
  } else {
    std::snprintf(text, sizeof text, size >= 9.995 ? "%.1f" : "%.2f", size);
    // "4.10" and "12.0" read as 4.1 and 12.
    std::string trimmed(text);
    while (trimmed.back() == '0') trimmed.pop_back();
    if (trimmed.back() == '.') trimmed.pop_back();
    std::snprintf(text, sizeof text, "%s", trimmed.c_str());
  }
  std::string number = (bytes < 0 && std::string_view(text) != "0" ? "-" : "") + std::string(text);
  if (auto point = number.find('.'); point != std::string::npos) number.replace(point, 1, words.decimalPoint);
  return number + "\u00A0" + std::string(words.byteUnits[unit]);
}

}  // namespace

std::string GroupedNumber(long long value, const PageWords& words) { return GroupDigits(value, words.digitGroup); }

std::string ShortBytes(long long bytes, const PageWords& words) {
  return ShortBytesOf(static_cast<double>(bytes), words);
}

Html HourLoadChart(const WebFigures& figures, const PageWords& words) {
  ChartFrame frame{"hours",
                   words.hourTitle,
                   words.hourAxis,
                   words.callsAxis,
                   {{"in", words.incoming}, {"out", words.outgoing}},
                   [&](double tick) { return GroupedNumber(std::llround(tick), words); },
                   words.noCalls};
  std::vector<Bar> bars;
  if (figures.callCount > 0) {
    for (int hour = 0; hour < 24; ++hour) {
      const HourLoad& load = figures.hours[hour];
      const std::string label = TwoDigits(hour);
      std::string total = GroupedNumber(load.incoming + load.outgoing, words);
      bars.push_back(
          {Html::Utf8(label), static_cast<double>(load.incoming), static_cast<double>(load.outgoing), Html::Utf8(total),
           Html::Utf8(label + ":00: " + std::string(words.incoming) + " " + GroupedNumber(load.incoming, words) + ", " +
                      std::string(words.outgoing) + " " + GroupedNumber(load.outgoing, words))});
    }
  }
  return ColumnChart(frame, bars, true);
}

Html TrafficChart(const WebFigures& figures, const PageWords& words) {
  return TrafficChartOf(figures.traffic, figures.byWeek, figures.callCount > 0, "traffic",
                        figures.byWeek ? words.weekTitle : words.dayTitle, words);
}

Html TrafficChartOf(const std::vector<DayTraffic>& traffic, bool byWeek, bool anyCall, std::string_view id,
                    std::string_view title, const PageWords& words) {
  ChartFrame frame{id,
                   title,
                   byWeek ? words.weekAxis : words.dayAxis,
                   words.bytesAxis,
                   {{"in", words.bytesIn}, {"out", words.bytesOut}},
                   [&](double tick) { return ShortBytesOf(tick, words); },
                   words.noCalls};
  std::vector<Bar> bars;
  if (anyCall) {
    for (const DayTraffic& day : traffic) {
      std::string what = PageDate(day.first, words);
      // A bar that covers less than its whole day or week says so in its tooltip and by a mark over it.
      bool partial = day.running || (byWeek && day.days < 7);
      if (byWeek && day.days < 7) {
        what += " (" + std::string(words.partialWeek) + ": " + std::to_string(day.days) + " " +
                std::string(words.daysOf) + ")";
      } else if (day.running) {
        what +=
            " (" + std::string(byWeek ? words.partialWeek : words.partialDay) + ", " + std::string(words.soFar) + ")";
      }
      Bar bar{Html::Utf8(PageDay(day.first, words)), static_cast<double>(day.bytesIn),
              static_cast<double>(day.bytesOut), Html::Utf8(ShortBytes(HeldSum(day.bytesIn, day.bytesOut), words)),
              BytesTip(Html::Utf8(what), day.bytesIn, day.bytesOut, words)};
      bar.partial = partial;
      bars.push_back(std::move(bar));
    }
  }
  return ColumnChart(frame, bars, bars.size() <= 31);
}

Html PeriodChart(const std::vector<PeriodTotals>& periods, const PageWords& words) {
  bool byQuarter = !periods.empty() && periods.front().months == 3;
  ChartFrame frame{"history",
                   byQuarter ? words.quarterTitle : words.monthTitle,
                   byQuarter ? words.quarterAxis : words.monthAxis,
                   words.bytesAxis,
                   {{"in", words.bytesIn}, {"out", words.bytesOut}},
                   [&](double tick) { return ShortBytesOf(tick, words); },
                   words.noCalls};
  std::vector<Bar> bars;
  for (const PeriodTotals& period : periods) {
    std::string name = PeriodName(period, words);
    // Under the bar the month's first three letters (or the quarter) and the year's last two digits.
    std::string year = std::to_string(period.year % 100);
    if (year.size() < 2) year = "0" + year;
    std::string label = period.months == 3
                            ? std::string(Mid(name, 1, name.size() - 4)) + year
                            : std::string(Mid(PageDay(CivilDate{period.year, period.month, 1}, words), 4)) + " " + year;
    bars.push_back({Html::Utf8(label), static_cast<double>(period.bytesIn), static_cast<double>(period.bytesOut),
                    Html::Utf8(ShortBytes(HeldSum(period.bytesIn, period.bytesOut), words)),
                    BytesTip(Html::Utf8(name), period.bytesIn, period.bytesOut, words)});
  }
  return ColumnChart(frame, bars, bars.size() <= 24);
}

Html TopLinksChart(const WebFigures& figures, const PageWords& words) {
  ChartFrame frame{"links",
                   words.topTitle,
                   words.linkAxis,
                   words.bytesInOutAxis,
                   {{"in", words.bytesIn}, {"out", words.bytesOut}},
                   [&](double tick) { return ShortBytesOf(tick, words); },
                   words.noCalls};
  std::vector<Bar> bars;
  if (figures.callCount > 0) {
    for (const LinkTraffic& link : figures.topLinks) {
      Bar bar{LabelText(link.address, 26), static_cast<double>(link.bytesIn), static_cast<double>(link.bytesOut),
              Html::Utf8(ShortBytes(link.bytesIn, words) + " / " + ShortBytes(link.bytesOut, words)),
              BytesTip(Html::Log(link.address), link.bytesIn, link.bytesOut, words)};
      bar.href = link.page;
      bars.push_back(std::move(bar));
    }
  }
  return RowChart(frame, bars);
}

Html MailerChart(const WebFigures& figures, const PageWords& words) {
  ChartFrame frame{
      "mailers",       words.mailerTitle,        words.mailerAxis,
      words.linksAxis, {{"links", words.links}}, [&](double tick) { return GroupedNumber(std::llround(tick), words); },
      words.noCalls};
  std::vector<Bar> bars;
  if (figures.callCount > 0) {
    for (const MailerUse& use : figures.mailers) {
      Html label = use.mailer.empty() ? Html::Word(words.noMailer) : LabelText(use.mailer, 26);
      Html name = use.mailer.empty() ? Html::Word(words.noMailer) : Html::Log(use.mailer);
      std::string count = GroupedNumber(use.links, words);
      bars.push_back({label, static_cast<double>(use.links), 0, Html::Utf8(count),
                      name + Html::Utf8(": " + count + " " + std::string(words.links))});
    }
  }
  return RowChart(frame, bars);
}

}  // namespace quilo

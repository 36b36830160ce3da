#include "reports/web/web_charts.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string_view>
#include <vector>

#include "reports/web/web_text.hpp"
#include "text/box_table.hpp"
#include "text/clock_text.hpp"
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
  // Thousands of link pages draw their bars: formatted without the locale's printf.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1).ptr;
  std::string out(text, end);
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

// The end of a bar's stacked parts farthest from 0 (a damaged log's negative figure below it).
double EndOf(const Bar& bar) { return bar.first + bar.second; }

// A bar is cut short when it is more than kCutRatio times the longest bar that is not:
// one huge link or day would otherwise flatten every other bar into a line.
constexpr double kCutRatio = 4;

// The value scale of a chart: its axis, and the length above which a bar is cut short
// (drawn to the axis's end with a gap in it, its value written).
struct Scale {
  ValueAxis axis;
  double cutAbove = 0;
  bool cuts = false;
  bool Cut(const Bar& bar) const { return cuts && bar.first >= 0 && bar.second >= 0 && EndOf(bar) > cutAbove; }
};

Scale ScaleFor(const std::vector<Bar>& bars) {
  double least = 0;
  std::vector<double> ends;
  for (const Bar& bar : bars) {
    least = std::min({least, bar.first, EndOf(bar)});
    ends.push_back(std::max({0.0, bar.first, EndOf(bar)}));
  }
  std::sort(ends.begin(), ends.end(), std::greater<>());
  Scale scale;
  // At most a tenth of the bars (one at least) are cut, the fewest that leave the rest in scale,
  // and only for two bars at least that the cut lets be seen.
  std::size_t mostCut = std::max<std::size_t>(1, ends.size() / 10);
  for (std::size_t cut = 1; cut <= mostCut && cut + 1 < ends.size(); ++cut) {
    if (ends[cut + 1] > 0 && ends[cut - 1] > kCutRatio * ends[cut]) {
      scale.cuts = true;
      scale.cutAbove = ends[cut];
      break;
    }
  }
  scale.axis = AxisFor(least, ends.empty() ? 0 : scale.cuts ? scale.cutAbove : ends.front());
  return scale;
}

// The parts of a bar in the scale's units: a cut bar fills the axis, its parts in their share.
std::pair<double, double> DrawnParts(const Bar& bar, const Scale& scale) {
  if (!scale.Cut(bar)) return {bar.first, bar.second};
  double share = bar.first / EndOf(bar);
  return {scale.axis.top * share, scale.axis.top * (1 - share)};
}

// A text of a chart; its class and anchor are one word each, and its place figures: they go without quotes, on the
// hundred texts of a link's chart.
Html Text(std::string_view cls, double x, double y, std::string_view anchor, const Html& text,
          std::string_view transform = {}) {
  Html out = Html::Markup("<text class=") + Html::Utf8(cls);
  if (transform.empty()) {
    out += Html::Markup(" x=") + Number(x) + Html::Markup(" y=") + Number(y);
  } else {
    out += Html::Markup(" transform=\"translate(") + Number(x) + Html::Markup(" ") + Number(y) + Html::Markup(") ") +
           Html::Utf8(transform) + Html::Markup("\"");
  }
  if (!anchor.empty()) out += Html::Markup(" text-anchor=") + Html::Utf8(anchor);
  return out + Html::Markup(">") + text + Html::Markup("</text>\n");
}

// A rectangle between two corners in any order (never a negative width or height): a bar's part or
// a legend's square. A path is shorter than a rect's four attributes (a link page's chart draws a
// hundred of them); a part of no length draws nothing and is left out.
Html Rect(std::string_view cls, double x, double y, double width, double height) {
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  const Html shownWidth = Number(width);
  const Html shownHeight = Number(height);
  if (shownWidth.str() == "0" || shownHeight.str() == "0") return {};
  return Html::Markup("<path class=\"") + Html::Utf8(cls) + Html::Markup("\" d=\"M") + Number(x) + Html::Markup(" ") +
         Number(y) + Html::Markup("h") + shownWidth + Html::Markup("v") + shownHeight + Html::Markup("h-") +
         shownWidth + Html::Markup("\"/>");
}

// A column's part between two heights, drawn as a stroke of the columns' width (their group's
// stroke-width) down its middle: half the bytes of its outline, on the hundred columns of a link's
// chart. A part of no length draws nothing and is left out.
Html ColumnPart(std::string_view cls, double middle, double from, double to) {
  const Html length = Number(std::abs(from - to));
  if (length.str() == "0") return {};
  // A class of one word goes without quotes.
  Html part = cls.find(' ') == std::string_view::npos
                  ? Html::Markup("<path class=") + Html::Utf8(cls)
                  : Html::Markup("<path class=\"") + Html::Utf8(cls) + Html::Markup("\"");
  return part + Html::Markup(" d=\"M") + Number(middle) + Html::Markup(" ") + Number(std::max(from, to)) +
         Html::Markup("V") + Number(std::min(from, to)) + Html::Markup("\"/>");
}

// A line of a chart: a class of one word and figures, without quotes as a text's.
Html Line(std::string_view cls, double x1, double y1, double x2, double y2) {
  return Html::Markup("<line class=") + Html::Utf8(cls) + Html::Markup(" x1=") + Number(x1) + Html::Markup(" y1=") +
         Number(y1) + Html::Markup(" x2=") + Number(x2) + Html::Markup(" y2=") + Number(y2) + Html::Markup(" />\n");
}

// Every text of every chart has one of three sizes, whatever the chart: the page's
// style sheet sets them, and the layout here reckons with the same.
constexpr double kTitleSize = 16;
constexpr double kTextSize = 13;
constexpr double kMarkSize = 14;

// The baseline of the legend: beside the title, or on the line under a long one.
double LegendBaseline(const ChartFrame& frame) {
  double legendWidth = 0;
  for (const auto& entry : frame.legend) legendWidth += TextWidth(entry.second, kTextSize) + 34;
  return 16 + TextWidth(frame.title, kTitleSize) * 1.05 + legendWidth > kWidth - 16 ? 48 : 26;
}

// Where the plot may begin under the title and the legend.
double HeadBottom(const ChartFrame& frame) { return LegendBaseline(frame) + 14; }

Html OpenChart(const ChartFrame& frame, double height) {
  Html svg = Html::Markup("<svg id=\"chart-") + Html::Utf8(frame.id) +
             Html::Markup("\" class=\"chart\" viewBox=\"0 0 ") + Number(kWidth) + Html::Markup(" ") + Number(height) +
             Html::Markup("\" role=\"img\">\n");
  const Html title = Html::Utf8(frame.title);
  svg += Html::Markup("<title>") + title + Html::Markup("</title>\n");
  svg += Html::Markup("<text class=\"title\" x=\"16\" y=\"26\">") + title + Html::Markup("</text>\n");
  double baseline = LegendBaseline(frame);
  double x = kWidth - 16;
  for (auto it = frame.legend.rbegin(); it != frame.legend.rend(); ++it) {
    x -= TextWidth(it->second, kTextSize) + 8;
    svg += Html::Markup("<text class=\"legend\" x=\"") + Number(x + 4) + Html::Markup("\" y=\"") + Number(baseline) +
           Html::Markup("\">") + Html::Utf8(it->second) + Html::Markup("</text>");
    x -= 12;
    svg += Rect(it->first, x, baseline - 10, 12, 12) + Html::Markup("\n");
    x -= 14;
  }
  return svg;
}

// The line under a chart whose scale cuts bars short, which says so.
Html CutNote(const PageWords& words, double baseline) {
  return Text("note", kWidth - 16, baseline, "end", Html::Utf8(words.cutBars));
}

// Columns standing on a horizontal axis, their parts stacked; the value axis on the left.
// The plot starts as high as the tallest bar's value and mark need, under the title.
Html ColumnChart(const ChartFrame& frame, const std::vector<Bar>& bars, bool valuesOnBars, const PageWords& words) {
  constexpr double kPlotHeight = 166;
  Scale scale = ScaleFor(bars);
  const ValueAxis& axis = scale.axis;
  const double span = axis.top - axis.bottom;
  // Room over each bar for its mark and its value (written upwards), less the plot's room above it.
  auto above = [&](const Bar& bar) {
    double room = bar.partial ? kMarkSize + 4 : 0;
    if (valuesOnBars || scale.Cut(bar)) room += TextWidth(bar.value.str(), kTextSize) + 4;
    auto [first, second] = DrawnParts(bar, scale);
    return room - (axis.top - std::max({0.0, first, first + second})) / span * kPlotHeight;
  };
  double headroom = 4;
  for (const Bar& bar : bars) headroom = std::max(headroom, above(bar) + 4);
  const double plotTop = HeadBottom(frame) + headroom;
  const double plotBottom = plotTop + kPlotHeight;
  const double height = plotBottom + 62 + (scale.cuts ? 20 : 0);
  std::vector<double> ticks;
  double widestTick = 0;
  for (double tick = axis.bottom; tick <= axis.top + axis.step / 2; tick += axis.step) {
    ticks.push_back(tick);
    widestTick = std::max(widestTick, TextWidth(frame.tickText(tick), kTextSize));
  }
  // The ticks stand right of the value axis's title.
  const double plotLeft = std::max(kPlotLeft, 32 + widestTick + 8);
  Html svg = OpenChart(frame, height);
  auto y = [&](double value) { return plotBottom - (value - axis.bottom) / span * kPlotHeight; };
  for (double tick : ticks) {
    svg += Line("grid", plotLeft, y(tick), kPlotRight, y(tick));
    svg += Text("tick", plotLeft - 6, y(tick) + 4, "end", Html::Utf8(frame.tickText(tick)));
  }
  svg += Line("axis", plotLeft, y(0), kPlotRight, y(0));
  svg += Text("axis-title", (plotLeft + kPlotRight) / 2, plotBottom + 52, "middle", Html::Utf8(frame.categoryAxis));
  svg += Text("axis-title", 20, (plotTop + plotBottom) / 2, "middle", Html::Utf8(frame.valueAxis), "rotate(-90)");
  if (scale.cuts) svg += CutNote(words, plotBottom + 74);
  if (bars.empty()) {
    return svg +
           Text("empty", (plotLeft + kPlotRight) / 2, (plotTop + plotBottom) / 2, "middle",
                Html::Utf8(frame.emptyText)) +
           Html::Markup("</svg>\n");
  }
  double slot = (kPlotRight - plotLeft) / static_cast<double>(bars.size());
  double width = std::max(1.0, slot * 0.72);
  // Labels under the axis stand far enough apart that they never touch.
  double widestLabel = 0;
  for (const Bar& bar : bars) widestLabel = std::max(widestLabel, TextWidth(bar.label.str(), kTextSize));
  std::size_t labelEvery = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil((widestLabel + 12) / slot)));
  svg += Html::Markup("<g class=\"columns\" stroke-width=\"") + Number(width) + Html::Markup("\">\n");
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const Bar& bar = bars[i];
    auto [first, second] = DrawnParts(bar, scale);
    double x = plotLeft + slot * static_cast<double>(i) + (slot - width) / 2;
    double centre = x + width / 2;
    svg += Html::Markup("<g><title>") + bar.tip + Html::Markup("</title>");
    // The parts of a bar that covers less than its whole day or week are drawn paler.
    std::string firstClass(frame.legend[0].first);
    if (bar.partial) firstClass += " partial";
    svg += ColumnPart(firstClass, centre, y(0), y(first));
    if (frame.legend.size() > 1) {
      std::string secondClass(frame.legend[1].first);
      if (bar.partial) secondClass += " partial";
      svg += ColumnPart(secondClass, centre, y(first), y(first + second));
    }
    svg += Html::Markup("</g>\n");
    double end = std::min({y(0), y(first), y(first + second)});
    if (scale.Cut(bar)) {
      for (double gap : {10.0, 15.0}) svg += Line("break", x - 1, end + gap + 3, x + width + 1, end + gap - 3);
    }
    // Over the bar its mark, then its value.
    double over = end - 4;
    if (bar.partial) {
      svg += Text("mark", centre, over + 2, "middle", Html::Markup("*"));
      over -= kMarkSize + 4;
    }
    if ((valuesOnBars || scale.Cut(bar)) && EndOf(bar) > 0) {
      svg += Text("value", centre + 4, over, {}, bar.value, "rotate(-90)");
    }
    if (i % labelEvery == 0) svg += Text("tick", centre, plotBottom + 18, "middle", bar.label);
  }
  return svg + Html::Markup("</g>\n</svg>\n");
}

// Bars lying on the value axis, one row each, their label on the left and their value at their end.
Html RowChart(const ChartFrame& frame, const std::vector<Bar>& bars, const PageWords& words) {
  constexpr double kRow = 26;
  const double plotTop = HeadBottom(frame) + 20;
  double widestLabel = 0;
  double widestValue = 0;
  for (const Bar& bar : bars) {
    widestLabel = std::max(widestLabel, TextWidth(bar.label.str(), kTextSize));
    widestValue = std::max(widestValue, TextWidth(bar.value.str(), kTextSize));
  }
  // The labels right of the category axis's title, the values after the longest bar.
  const double left = std::clamp(32 + widestLabel + 6, 120.0, 300.0);
  const double longest = std::max(120.0, kWidth - 16 - left - 6 - widestValue);
  double rows = static_cast<double>(std::max<std::size_t>(bars.size(), 3));
  double bottom = plotTop + rows * kRow;
  Scale scale = ScaleFor(bars);
  const ValueAxis& axis = scale.axis;
  double height = bottom + 52 + (scale.cuts ? 20 : 0);
  Html svg = OpenChart(frame, height);
  auto x = [&](double value) { return left + (value - axis.bottom) / (axis.top - axis.bottom) * longest; };
  for (double tick = axis.bottom; tick <= axis.top + axis.step / 2; tick += axis.step) {
    svg += Line("grid", x(tick), plotTop, x(tick), bottom);
    svg += Text("tick", x(tick), bottom + 16, "middle", Html::Utf8(frame.tickText(tick)));
  }
  svg += Line("axis", x(0), plotTop, x(0), bottom);
  svg += Text("axis-title", x((axis.top + axis.bottom) / 2), bottom + 42, "middle", Html::Utf8(frame.valueAxis));
  svg += Text("axis-title", 20, (plotTop + bottom) / 2, "middle", Html::Utf8(frame.categoryAxis), "rotate(-90)");
  if (scale.cuts) svg += CutNote(words, bottom + 64);
  if (bars.empty()) {
    return svg +
           Text("empty", x((axis.top + axis.bottom) / 2), (plotTop + bottom) / 2, "middle",
                Html::Utf8(frame.emptyText)) +
           Html::Markup("</svg>\n");
  }
  Html hits;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const Bar& bar = bars[i];
    auto [first, second] = DrawnParts(bar, scale);
    double top = plotTop + kRow * static_cast<double>(i) + 4;
    double middle = top + (kRow - 8) / 2 + 4;
    svg += Html::Markup("<g><title>") + bar.tip + Html::Markup("</title>");
    svg += Rect(frame.legend[0].first, x(0), top, x(first) - x(0), kRow - 8);
    if (frame.legend.size() > 1) {
      svg += Rect(frame.legend[1].first, x(first), top, x(first + second) - x(first), kRow - 8);
    }
    svg += Html::Markup("</g>\n");
    double end = std::max({x(0), x(first), x(first + second)});
    if (scale.Cut(bar)) {
      for (double gap : {10.0, 15.0}) svg += Line("break", end - gap - 3, top + kRow - 7, end - gap + 3, top - 1);
    }
    svg += Text("label", left - 6, middle, "end", bar.label);
    svg += Text("value", end + 6, middle, "start", bar.value);
    // A link over the row's label: the chart itself stays a picture.
    if (!bar.href.empty()) {
      hits += HtmlLink(Html::Markup("class=\"hit\""), bar.href,
                       Html::Markup("style=\"top:") + Number((top - 4) / height * 100) + Html::Markup("%;height:") +
                           Number(kRow / height * 100) + Html::Markup("%;width:") + Number(left / kWidth * 100) +
                           Html::Markup("%\""),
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

Html ChartFigure(const Html& chart, const PageWords& words) {
  return Html::Markup("<figure>\n<figcaption class=\"swipe\">") + Html::Word(words.scrollChart) +
         Html::Markup("</figcaption>\n") + chart + Html::Markup("</figure>\n");
}

std::string GroupedNumber(long long value, const PageWords& words) { return GroupDigits(value, words.digitGroup); }

std::string ShortBytes(long long bytes, const PageWords& words) {
  return ShortBytesOf(static_cast<double>(bytes), words);
}

Html ClockTotal(long long seconds) {
  // As wide as the reports' on-line columns: a longer time shows in their short form.
  constexpr Field kReportClock{FieldKind::kClock, 8};
  std::string full = FormatClock(seconds);
  std::string shown;
  AppendField(shown, kReportClock, seconds);
  shown = std::string(TrimBlanks(shown));
  if (shown == full) return Html::Utf8(full);
  return Html::Markup("<span title=\"") + Html::Utf8(full) + Html::Markup("\">") + Html::Utf8(shown) +
         Html::Markup("</span>");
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
  return ColumnChart(frame, bars, true, words);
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
  return ColumnChart(frame, bars, bars.size() <= 31, words);
}

Html PeriodChart(const std::vector<PeriodTotals>& periods, const PageWords& words, std::string_view id,
                 std::string_view title) {
  bool byQuarter = !periods.empty() && periods.front().months == 3;
  ChartFrame frame{id,
                   !title.empty() ? title
                   : byQuarter    ? words.quarterTitle.view()
                                  : words.monthTitle.view(),
                   byQuarter ? words.quarterAxis : words.monthAxis,
                   words.bytesAxis,
                   {{"in", words.bytesIn}, {"out", words.bytesOut}},
                   [&](double tick) { return ShortBytesOf(tick, words); },
                   words.noCalls};
  std::vector<Bar> bars;
  for (const PeriodTotals& period : periods) {
    std::string name = PeriodName(period, words);
    // Under the bar the month's short name (or the quarter) and the whole year: "Dec 2025" is no day.
    std::string label = period.months == 3 ? name : PageShortMonth(period.year, period.month, words);
    bars.push_back({Html::Utf8(label), static_cast<double>(period.bytesIn), static_cast<double>(period.bytesOut),
                    Html::Utf8(ShortBytes(HeldSum(period.bytesIn, period.bytesOut), words)),
                    BytesTip(Html::Utf8(name), period.bytesIn, period.bytesOut, words)});
  }
  return ColumnChart(frame, bars, bars.size() <= 24, words);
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
  return RowChart(frame, bars, words);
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
  return RowChart(frame, bars, words);
}

}  // namespace quilo

#include "reports/web/web_page.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "host/clock.hpp"
#include "reports/web/web_charts.hpp"
#include "reports/web/web_periods.hpp"
#include "reports/web/web_text.hpp"
#include "support/programs.hpp"
#include "support/scratch.hpp"
#include "text/cp866.hpp"

namespace quilo {

namespace {

// Counts matches that do not overlap, as each search resumes behind the last match. The searched
// text must not be empty: the position would then never move on and the loop would not end.
std::size_t Count(const std::string& text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

const PageWords& English() { return WordsOf(Language::kEnglish); }

// Two links, three calls on two days of a three-day window.
WebFigures SmallFigures() {
  // The fields are set by hand and not worked out from each other, but the byte counts agree:
  // 1,234,000 + 567 = 1,234,567 in and 96 + 4,000 = 4,096 out, both over the days and over the
  // links. Keep them in step when changing one.
  WebFigures figures;
  figures.days = 3;
  figures.lastDay = {2026, 3, 2};
  figures.firstDay = {2026, 2, 28};
  figures.callCount = 3;
  figures.linkCount = 2;
  figures.totals.calls = 4;
  figures.totals.outgoing = 1;
  figures.totals.incoming = 2;
  figures.totals.aborted = 1;
  figures.totals.outgoingSeconds = 58;
  figures.totals.incomingSeconds = 3723;
  figures.totals.bytesIn = 1234567;
  figures.totals.bytesOut = 4096;
  // Incoming comes first, then outgoing. Hour 00 holds 30 + 10 = 40 calls, which sets the scale of
  // the hour chart; these counts are not tied to the three calls of callCount.
  figures.hours[0] = {30, 10};
  figures.hours[23] = {0, 1};
  figures.traffic = {{{2026, 2, 28}, 0, 0}, {{2026, 3, 1}, 1234000, 96}, {{2026, 3, 2}, 567, 4000}};
  figures.topLinks = {{"2:5020/52", 1234000, 96}, {"1:234/5", 567, 4000}};
  // The second link named no mailer; its empty name has to reach the chart, which writes a label
  // of its own for it.
  figures.mailers = {{"Skiff 2.51/386", 1}, {"", 1}};
  return figures;
}

// HtmlText has two jobs at once: it turns CP866 bytes into UTF-8 and escapes the five characters
// special in HTML. Bytes below 0x20 become the glyphs a text screen showed for them, a tab
// included; a line feed stays, and a NUL becomes a space.
TEST(WebText, ShowsCp866AsUtf8WithScreenGlyphsAndEscapes) {
  struct TextCase {
    // A string and not a pointer, since one case holds a NUL byte in its middle, where a plain C
    // string would end.
    std::string cp866;
    const char* html;
  };
  const TextCase kCases[] = {
      {"a<b>&\"'", "a&lt;b&gt;&amp;&quot;&#39;"},
      {Cp866("Иван Петров ёЁ"), "Иван Петров ёЁ"},
      {Cp866("┌─┬─┐│└┘"), "┌─┬─┐│└┘"},
      {"\x10 \x07\x09\x7f", "► •○⌂"},
      {std::string("a\0b", 3), "a b"},
      {"one\r\ntwo\rthree\n", "one\ntwo♪three\n"},  // only the CR of a line end goes
      {"\x1b[31m", "←[31m"},
  };
  for (const TextCase& c : kCases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(HtmlText(c.cp866), c.html);
  }
}

TEST(WebCharts, NumbersAreGroupedAndBytesShortened) {
  struct NumberCase {
    long long value;
    const char* grouped;
    const char* bytes;
  };
  const NumberCase kCases[] = {
      {0, "0", "0\u00A0B"},
      {999, "999", "999\u00A0B"},
      {1000, "1,000", "1\u00A0kB"},
      {4096, "4,096", "4.1\u00A0kB"},
      {217600, "217,600", "218\u00A0kB"},
      {999999, "999,999", "1\u00A0MB"},
      {12500000, "12,500,000", "12.5\u00A0MB"},
      {-1234, "-1,234", "-1.23\u00A0kB"},
      {-5, "-5", "-5\u00A0B"},
      {999999999999999, "999,999,999,999,999", "1\u00A0PB"},
      {9223372036854775807LL, "9,223,372,036,854,775,807", "9.22\u00A0EB"},
  };
  for (const NumberCase& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(GroupedNumber(c.value, English()), c.grouped);
    EXPECT_EQ(ShortBytes(c.value, English()), c.bytes);
  }
  const PageWords& russian = WordsOf(Language::kRussian);
  EXPECT_EQ(GroupedNumber(1234567, russian), "1\u00A0234\u00A0567");
  EXPECT_EQ(ShortBytes(4096, russian), "4,1\u00A0кБ");
}

TEST(WebCharts, HoursStackIncomingUnderOutgoingOnARoundAxis) {
  std::string svg = HourLoadChart(SmallFigures(), English()).str();
  EXPECT_EQ(Count(svg, "<g><title>"), 24u);
  EXPECT_EQ(svg.find("no calls"), std::string::npos);
  // The busiest hour holds 40 calls: the axis ends at 40 in steps of 10, and the
  // 30 incoming calls of hour 00 fill three quarters of the plot's 166 units; the
  // plot starts under the title (40) and the busiest bar's value (24).
  EXPECT_EQ(Count(svg, "<line class=grid "), 5u);
  EXPECT_NE(svg.find(">40</text>"), std::string::npos);
  // A part is a stroke of the columns' width (16.4) down its middle, from its bottom to its top.
  EXPECT_NE(svg.find("<g class=\"columns\" stroke-width=\"16.4\">"), std::string::npos) << svg;
  EXPECT_NE(svg.find("<path class=in d=\"M87.4 229.6V105.1\"/>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("<path class=out d=\"M87.4 105.1V63.6\"/>"), std::string::npos);
  // An hour without a call draws no part of no height.
  EXPECT_FALSE(std::regex_search(svg, std::regex(R"(d="M[0-9.]+ ([0-9.]+)V\1")")));
  EXPECT_NE(svg.find("<title>00:00: Incoming 30, Outgoing 10</title>"), std::string::npos);
  EXPECT_NE(svg.find("<title>23:00: Incoming 0, Outgoing 1</title>"), std::string::npos);
}

TEST(WebCharts, TrafficHasABarPerDayWithItsFigures) {
  WebFigures figures = SmallFigures();
  std::string svg = TrafficChart(figures, English()).str();
  EXPECT_EQ(Count(svg, "<g><title>"), 3u);
  EXPECT_NE(svg.find(">Traffic by day</text>"), std::string::npos);
  EXPECT_NE(svg.find("<title>01 Mar 2026: In 1,234,000, Out 96</title>"), std::string::npos);
  EXPECT_NE(svg.find(">1.23\u00A0MB</text>"), std::string::npos);  // the value over the bar
  figures.byWeek = true;
  figures.traffic.assign(58, DayTraffic{{2026, 3, 2}, 1, 1});
  svg = TrafficChart(figures, English()).str();
  EXPECT_EQ(Count(svg, "<g><title>"), 58u);
  EXPECT_NE(svg.find(">Traffic by week</text>"), std::string::npos);
  EXPECT_EQ(Count(svg, "class=value "), 0u);  // too narrow for values: the axis tells them
}

TEST(WebCharts, MonthsUnderTheAxisNameTheirWholeYear) {
  const std::vector<PeriodTotals> months = {{2025, 12, 1, 1, 1, 100, 0}, {2026, 1, 1, 1, 1, 200, 0}};
  std::string english = PeriodChart(months, English()).str();
  EXPECT_NE(english.find(">Dec 2025</text>"), std::string::npos) << english;
  EXPECT_NE(english.find(">Jan 2026</text>"), std::string::npos);
  EXPECT_EQ(english.find(">Dec 25</text>"), std::string::npos);  // that reads as a day
  std::string russian = PeriodChart(months, WordsOf(Language::kRussian)).str();
  EXPECT_NE(russian.find(">Дек 2025</text>"), std::string::npos) << russian;
  EXPECT_NE(russian.find(">Янв 2026</text>"), std::string::npos);
  const std::vector<PeriodTotals> quarters = {{2025, 10, 3, 1, 1, 100, 0}};
  EXPECT_NE(PeriodChart(quarters, English()).str().find(">Q4 2025</text>"), std::string::npos);
}

// The y of a bar's top and of the text that follows it in the chart ("mark" or "value").
std::pair<double, double> TopAndTextAfter(const std::string& svg, std::string_view tip, std::string_view cls) {
  std::size_t bar = svg.find(tip);
  // The bar's last part stands on the others: its path goes up to the bar's top, "M x yVtop".
  std::size_t last = svg.rfind("<path ", svg.find("</g>", bar));
  std::size_t top = svg.find('V', svg.find(" d=\"M", last)) + 1;
  std::size_t text = svg.find("<text class=" + std::string(cls) + " ", bar);
  // A mark says its y; a value, written upwards, is moved there: "translate(x y)".
  std::size_t y = cls == "mark" ? svg.find(" y=", text) + 3 : svg.find(' ', svg.find("translate(", text)) + 1;
  return {std::stod(svg.substr(top)), std::stod(svg.substr(y))};
}

TEST(WebCharts, APartialBarCarriesItsMarkOnItsTopUnderItsValue) {
  WebFigures figures = SmallFigures();
  figures.traffic.back().running = true;  // the run's own day, which is not over
  std::string svg = TrafficChart(figures, English()).str();
  EXPECT_EQ(Count(svg, "<text class=mark "), 1u);
  auto [top, mark] = TopAndTextAfter(svg, "02 Mar 2026 (", "mark");
  EXPECT_LT(mark, top);
  EXPECT_GT(mark, top - 8);  // on the bar, not at the top of the plot
  auto [sameTop, value] = TopAndTextAfter(svg, "02 Mar 2026 (", "value");
  EXPECT_LT(value, mark - 14);  // the value starts over the mark
}

TEST(WebCharts, OneHugeBarIsCutShortSoThatTheOthersShow) {
  WebFigures figures = SmallFigures();
  figures.topLinks.clear();
  for (int i = 0; i < 10; ++i) figures.topLinks.push_back({"2:5020/" + std::to_string(i), 1000000000LL + i, 0});
  figures.topLinks[0].bytesIn = 1580000000000LL;
  std::string svg = TopLinksChart(figures, English()).str();
  EXPECT_EQ(Count(svg, "<line class=break "), 2u);  // the gap in the one bar cut short
  EXPECT_NE(svg.find(">Bars with a gap are cut short: their length is not to scale</text>"), std::string::npos);
  EXPECT_NE(svg.find(">1.58\u00A0TB / 0\u00A0B</text>"), std::string::npos);  // its value written out
  EXPECT_EQ(svg.find(">2\u00A0TB</text>"), std::string::npos);                // the axis ends near the others
  EXPECT_NE(svg.find(">1\u00A0GB</text>"), std::string::npos);
  // Ten bars alike are drawn to scale, and so is a chart with one bar beside nothing.
  figures.topLinks[0].bytesIn = 3000000000LL;
  EXPECT_EQ(TopLinksChart(figures, English()).str().find("class=\"break\""), std::string::npos);
  EXPECT_EQ(HourLoadChart(SmallFigures(), English()).str().find("class=\"break\""), std::string::npos);
  // The same in the columns of a chart by day, with the value over the bar cut short.
  figures = SmallFigures();
  figures.traffic.assign(20, DayTraffic{{2026, 3, 2}, 1000, 0});
  figures.traffic[5].bytesIn = 900000000LL;
  svg = TrafficChart(figures, English()).str();
  EXPECT_EQ(Count(svg, "<line class=break "), 2u);
  EXPECT_NE(svg.find(">900\u00A0MB</text>"), std::string::npos);
  EXPECT_NE(svg.find("class=note "), std::string::npos);
}

TEST(WebCharts, RowChartsLabelEveryBarWithItsValue) {
  WebFigures figures = SmallFigures();
  std::string links = TopLinksChart(figures, English()).str();
  EXPECT_EQ(Count(links, "<g><title>"), 2u);
  EXPECT_NE(links.find(">2:5020/52</text>"), std::string::npos);
  EXPECT_NE(links.find(">1.23\u00A0MB / 96\u00A0B</text>"), std::string::npos);
  std::string mailers = MailerChart(figures, English()).str();
  EXPECT_EQ(Count(mailers, "<g><title>"), 2u);
  EXPECT_NE(mailers.find(">Skiff 2.51/386</text>"), std::string::npos);
  EXPECT_NE(mailers.find(">(none)</text>"), std::string::npos);  // a link that named no mailer
  // A text longer than its label is cut, with an ellipsis.
  figures.mailers = {{std::string(40, 'M'), 3}};
  EXPECT_NE(MailerChart(figures, English()).str().find(">" + std::string(25, 'M') + "\u2026</text>"),
            std::string::npos);
}

TEST(WebCharts, AWindowWithoutCallsDrawsEmptyChartsThatSaySo) {
  WebFigures figures;
  figures.days = 7;
  for (const std::string& svg : {HourLoadChart(figures, English()).str(), TrafficChart(figures, English()).str(),
                                 TopLinksChart(figures, English()).str(), MailerChart(figures, English()).str()}) {
    EXPECT_EQ(Count(svg, "<g><title>"), 0u);
    EXPECT_EQ(Count(svg, ">no calls</text>"), 1u);
  }
  EXPECT_NE(HourLoadChart(figures, WordsOf(Language::kRussian)).str().find(">нет звонков</text>"), std::string::npos);
}

// The index page's head over the small figures, closed as a page.
std::string HeadPage(const WebFigures& figures, const PageWords& words, Html title = Html::Text("Old Harbour")) {
  SiteHead head{std::move(title),
                LocalMoment{{2026, 3, 2}, 7, 5},
                {{"", "charts", Html::Utf8("Charts")}, {"index/report-2.html", "", Html::Utf8("History")}}};
  return WebPageHead(figures, head, words) + "</main>\n";
}

}  // namespace

TEST(WebPage, HoldsTheNodeTheWindowTheTimeMadeTheContentsAndTheTotals) {
  std::string page = HeadPage(SmallFigures(), English());
  // Searching backwards from position 0 can match only at the very start, which makes this a test
  // of how the page begins.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\">", 0), 0u);
  EXPECT_NE(page.find("<h1>Old Harbour</h1>"), std::string::npos);
  EXPECT_NE(page.find("Report window: 28 Feb 2026 \u2013 02 Mar 2026"), std::string::npos);
  EXPECT_NE(page.find("Made: 02 Mar 2026 07:05"), std::string::npos);
  EXPECT_NE(page.find("<li><a href=\"#charts\">Charts</a></li>\n<li><a href=\"index/report-2.html\">History</a></li>"),
            std::string::npos);
  // Byte totals in the charts' units, the exact count in their tooltip.
  for (const char* total : {"Outgoing calls</span><span class=\"figure\">4<",
                            "Outgoing sessions</span><span class=\"figure\">1 (00:00:58)<",
                            "Incoming sessions</span><span class=\"figure\">2 (01:02:03)<",
                            "Aborted sessions</span><span class=\"figure\">1<", "Links</span><span class=\"figure\">2<",
                            "In</span><span class=\"figure\"><span title=\"1,234,567\">1.23\u00A0MB</span><",
                            "Out</span><span class=\"figure\"><span title=\"4,096\">4.1\u00A0kB</span><",
                            "On-line</span><span class=\"figure\">01:03:01<"}) {
    // The time on line is the sum of both directions: 58 + 3,723 = 3,781 seconds, or 01:03:01.
    EXPECT_NE(page.find(total), std::string::npos) << total;
  }
  EXPECT_EQ(Count(page, "<svg "), 4u);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  // This is a broad check: even a namespace address on an inline chart would fail it.
  EXPECT_EQ(page.find("http"), std::string::npos);  // nothing is fetched from anywhere
  EXPECT_EQ(page.find('\r'), std::string::npos);
}

TEST(WebPage, TimesStandInTheReportsFormsWithTheWholeTimeInTheirTooltip) {
  struct ClockCase {
    long long seconds;
    const char* html;
  };
  const ClockCase kCases[] = {
      {0, "00:00:00"},
      {99 * 3600 + 59 * 60 + 59, "99:59:59"},
      {100 * 3600, "<span title=\"100:00:00\">4d 04h</span>"},
      {219791LL * 3600 + 52 * 60 + 5, "<span title=\"219791:52:05\">9157d</span>"},
  };
  for (const ClockCase& c : kCases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(ClockTotal(c.seconds).str(), c.html);
  }
}

TEST(WebPage, ARussianPageNamesItsMonthsInRussian) {
  std::string page = HeadPage(SmallFigures(), WordsOf(Language::kRussian));
  EXPECT_NE(page.find("Окно отчёта: 28 февраля 2026 \u2013 02 марта 2026"), std::string::npos);
  EXPECT_NE(page.find("Создано: 02 марта 2026 07:05"), std::string::npos);
  EXPECT_NE(page.find(">01 мар</text>"), std::string::npos);  // a day under the traffic chart
  for (const char* english : {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}) {
    EXPECT_EQ(page.find(english), std::string::npos) << english;
  }
}

TEST(WebPage, TextsFromTheLogRunNothing) {
  WebFigures figures = SmallFigures();
  figures.topLinks[0].address = "<script>alert(1)</script>";
  figures.mailers[0].mailer = "\"><img src=x onerror=alert(1)>";
  std::string page = HeadPage(figures, English(), Html::Text("\x01<script>alert(1)</script>\x7f"));
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<img"), std::string::npos);
  EXPECT_NE(page.find("<h1>☺&lt;script&gt;alert(1)&lt;/script&gt;⌂</h1>"), std::string::npos);
  EXPECT_NE(page.find(">&lt;script&gt;alert(1)&lt;/script&gt;</text>"), std::string::npos);
  EXPECT_NE(page.find("<title>&quot;&gt;&lt;img src=x onerror=alert(1)&gt;: 1 Links</title>"), std::string::npos);
  for (char c : page) {
    ASSERT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n') << "control byte " << int(c);
  }
}

TEST(WebPage, PassesTheHtmlChecker) {
  SKIP_WITHOUT_PROGRAM("tidy", "tidy");
  ScratchDir dir;
  WebFigures hostile = SmallFigures();
  hostile.mailers[0].mailer = "\"><img src=x onerror=alert(1)>";
  hostile.topLinks[0].page = "index/2-5020-52.html";
  struct PageCase {
    const char* name;
    WebFigures figures;
    Language language;
  };
  const PageCase kPages[] = {{"english.htm", hostile, Language::kEnglish},
                             {"russian.htm", SmallFigures(), Language::kRussian},
                             {"empty.htm", WebFigures{}, Language::kEnglish}};
  for (const PageCase& c : kPages) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir / c.name, HeadPage(c.figures, WordsOf(c.language)));
    std::string command =
        "tidy -errors -quiet '" + (dir / c.name).string() + "' >'" + (dir / "tidy.txt").string() + "' 2>&1";
    int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << ReadBytes(dir / "tidy.txt");
  }
}

TEST(WebCharts, DamagedByteCountsAreDrawnInsideThePlotWithReadableLabels) {
  WebFigures figures = SmallFigures();
  figures.traffic = {{{2026, 2, 28}, -5, 3},
                     {{2026, 3, 1}, 999999999999999, 0},
                     {{2026, 3, 2}, 9223372036854775807LL, 9223372036854775807LL}};
  figures.topLinks = {{"2:2/2", -5, 3}, {"3:3/3", 999999999999999, 0}};
  for (const std::string& svg : {TrafficChart(figures, English()).str(), TopLinksChart(figures, English()).str()}) {
    EXPECT_EQ(svg.find("width=\"-"), std::string::npos) << svg;
    EXPECT_EQ(svg.find("height=\"-"), std::string::npos);
    EXPECT_EQ(svg.find("e+"), std::string::npos);
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
    // Every coordinate lies within the chart's 640 units of width.
    for (std::size_t at = svg.find(" x="); at != std::string::npos; at = svg.find(" x=", at + 1)) {
      double x = std::stod(svg.substr(at + (svg[at + 3] == '"' ? 4 : 3)));
      EXPECT_GE(x, 0);
      EXPECT_LE(x, 640);
    }
  }
  EXPECT_NE(TopLinksChart(figures, English()).str().find(">-5\u00A0B / 3\u00A0B</text>"), std::string::npos);
  EXPECT_NE(TopLinksChart(figures, English()).str().find(">1\u00A0PB / 0\u00A0B</text>"), std::string::npos);
}

TEST(WebPage, TheStyleSheetGivesEachColumnOfEachTableItsLook) {
  // Each table's class has its rules, made from its columns: a link's page has no address column,
  // report 2 and 4 no date column (a heading row says the day).
  const std::string& style = SiteStyle();
  EXPECT_NE(style.find(".r2 td:nth-child(4),.r2 td:nth-child(5),.r2 td:nth-child(6),.r2 td:nth-child(7)"
                       "{text-align:right}"),
            std::string::npos);
  EXPECT_NE(style.find(".r2-own td:nth-child(3){font-family:"), std::string::npos);
  EXPECT_NE(style.find(".r1 td:nth-child(5),.r1 th:nth-child(5),.r1 td:nth-child(9),.r1 th:nth-child(9){display:none}"),
            std::string::npos);
}

}  // namespace quilo

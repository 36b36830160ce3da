#include "reports/web/web_page.hpp"

#include "host/files.hpp"
#include "reports/web/web_charts.hpp"
#include "reports/web/web_text.hpp"
#include "text/clock_text.hpp"
#include "text/dates.hpp"

namespace {

// Light colours by default, dark ones when the reader's system asks for them;
// the charts take theirs from here too.
constexpr std::string_view kStyle = R"(:root{color-scheme:light dark;--bg:#f6f7f9;--fg:#1b2027;--muted:#5a6470;--card:#fff;--line:#d4d9df;--grid:#e4e7eb;--in:#2c6db0;--out:#de8417;--links:#2f9160}
@media (prefers-color-scheme:dark){:root{--bg:#12161b;--fg:#e3e7eb;--muted:#9ba6b2;--card:#1b2128;--line:#343e48;--grid:#28303a;--in:#5d9ee3;--out:#f2a64b;--links:#58bf86}}
*{box-sizing:border-box}
body{margin:0;background:var(--bg);color:var(--fg);font:16px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"Noto Sans",sans-serif}
header,main{max-width:1240px;margin:0 auto;padding:12px 16px}
h1{font-size:1.6rem;margin:.3em 0 .1em}
h2{font-size:1.25rem;margin:1em 0 .5em}
h3{font-size:1rem;margin:0 0 .5em}
.window{margin:0;color:var(--muted)}
.totals{list-style:none;padding:0;margin:12px 0 0;display:grid;grid-template-columns:repeat(auto-fill,minmax(170px,1fr));gap:8px}
.totals li,figure,.report{background:var(--card);border:1px solid var(--line);border-radius:8px;min-width:0}
.totals li{padding:8px 12px}
.totals .label{display:block;color:var(--muted);font-size:.85rem}
.totals .figure{font-size:1.2rem;font-variant-numeric:tabular-nums}
.charts{display:grid;grid-template-columns:repeat(auto-fit,minmax(min(100%,540px),1fr));gap:16px}
figure{margin:0;padding:8px}
svg.chart{display:block;width:100%;height:auto}
svg text{fill:var(--fg);font-family:system-ui,sans-serif;font-size:12px}
svg .title{font-size:16px;font-weight:600}
svg .tick,svg .axis-title{fill:var(--muted)}
svg .value{font-size:11px}
svg .empty{font-size:18px;fill:var(--muted)}
svg .grid{stroke:var(--grid)}
svg .axis{stroke:var(--muted)}
svg .in{fill:var(--in)}
svg .out{fill:var(--out)}
svg .links{fill:var(--links)}
.report{padding:10px 12px;margin:0 0 16px}
pre{margin:0;overflow-x:auto;font:13px/1.15 "DejaVu Sans Mono","Liberation Mono",Menlo,Consolas,monospace}
)";

std::string LongDate(const CivilDate& date) { return FormatDayStamp(date) + " " + std::to_string(date.year); }

std::string WindowText(const WebFigures& figures, const PageWords& words) {
  if (figures.days <= 0) return std::string(words.noDay);
  if (figures.days == 1) return LongDate(figures.lastDay);
  return LongDate(figures.firstDay) + " \u2013 " + LongDate(figures.lastDay);
}

void AppendTotal(std::string& page, std::string_view label, const std::string& figure) {
  page += "<li><span class=\"label\">" + std::string(label) + "</span><span class=\"figure\">" + figure + "</span></li>\n";
}

}  // namespace

std::string WebPageHead(const WebFigures& figures, const PageWords& words) {
  std::string window = WindowText(figures, words);
  std::string page = "<!DOCTYPE html>\n<html lang=\"" + std::string(words.htmlLang) + "\">\n<head>\n";
  page += "<meta charset=\"utf-8\">\n";
  page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  page += "<title>" + std::string(words.pageTitle) + ", " + window + "</title>\n";
  page += "<style>\n" + std::string(kStyle) + "</style>\n</head>\n<body>\n<header>\n";
  page += "<h1>" + std::string(words.pageTitle) + "</h1>\n";
  page += "<p class=\"window\">" + std::string(words.window) + ": " + window + "</p>\n<ul class=\"totals\">\n";
  AppendTotal(page, words.outgoingCalls, GroupedNumber(figures.totals.calls, words));
  AppendTotal(page, words.outgoingSessions,
              GroupedNumber(figures.totals.outgoing, words) + " (" + FormatClock(figures.totals.outgoingSeconds) + ")");
  AppendTotal(page, words.incomingSessions,
              GroupedNumber(figures.totals.incoming, words) + " (" + FormatClock(figures.totals.incomingSeconds) + ")");
  AppendTotal(page, words.abortedSessions, GroupedNumber(figures.totals.aborted, words));
  AppendTotal(page, words.links, GroupedNumber(figures.linkCount, words));
  AppendTotal(page, words.bytesIn, GroupedNumber(figures.totals.bytesIn, words));
  AppendTotal(page, words.bytesOut, GroupedNumber(figures.totals.bytesOut, words));
  AppendTotal(page, words.online, FormatClock(figures.totals.OnlineSeconds()));
  page += "</ul>\n</header>\n<main>\n<h2>" + std::string(words.charts) + "</h2>\n<div class=\"charts\">\n";
  for (const std::string& chart : {HourLoadChart(figures, words), TrafficChart(figures, words),
                                   TopLinksChart(figures, words), MailerChart(figures, words)}) {
    page += "<figure>\n" + chart + "</figure>\n";
  }
  return page + "</div>\n";
}

void WriteWebPage(std::string_view name, const WebFigures& figures, const std::vector<ReportFile>& reports,
                  const PageWords& words) {
  TextWriter page(name);
  std::string chunk = WebPageHead(figures, words);
  if (!reports.empty()) chunk += "<h2>" + std::string(words.reports) + "</h2>\n";
  for (const ReportFile& report : reports) {
    chunk += "<section class=\"report\" id=\"report-" + std::to_string(report.number) + "\">\n<h3>" +
             std::to_string(report.number) + ". " + std::string(words.reportNames[report.number]) + "</h3>\n<pre>";
    TextReader text(report.name);
    std::string_view block;
    bool lineOpen = false;
    // Reports of hundreds of thousands of lines go out block by block.
    while (text.NextBlock(block)) {
      AppendHtmlText(chunk, block);
      lineOpen = !block.empty() && block.back() != '\n';
      page.Write(chunk);
      chunk.clear();
    }
    if (lineOpen) chunk += '\n';
    chunk += "</pre>\n</section>\n";
  }
  chunk += "</main>\n</body>\n</html>\n";
  page.Write(chunk);
  page.Close();
}

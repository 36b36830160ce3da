/*
 * Makes the frame that the site's pages share and the whole upper part of the index page. PageOpen
 * writes everything up to the body tag, and WebPageHead continues from there with the header, the
 * contents list, the totals and the charts. Both hand back text that is still open: the caller
 * adds the rest and the closing main tag. CallTotalsList also serves the links' pages, so a change
 * to its rows shows there too. The one style sheet is either put inside a page or linked as a
 * file.
 */
#include "reports/web/web_page.hpp"

#include "reports/web/web_charts.hpp"
#include "reports/web/web_tables.hpp"
#include "reports/web/web_text.hpp"
#include "text/clock_text.hpp"
#include "text/dates.hpp"
#include "text/numbers.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

// Light colours by default, dark ones when the reader's system asks for them;
// the charts take theirs from here too.
constexpr char kStyle[] =
    R"(:root{color-scheme:light dark;--cover:var(--bg);--shade:rgba(0,0,0,.22);--bg:#f6f7f9;--fg:#1b2027;--muted:#5a6470;--card:#fff;--line:#d4d9df;--grid:#e4e7eb;--in:#2c6db0;--out:#de8417;--links:#2f9160}
@media (prefers-color-scheme:dark){:root{--shade:rgba(255,255,255,.28);--bg:#12161b;--fg:#e3e7eb;--muted:#9ba6b2;--card:#1b2128;--line:#343e48;--grid:#28303a;--in:#5d9ee3;--out:#f2a64b;--links:#58bf86}}
*{box-sizing:border-box}
body{margin:0;background:var(--bg);color:var(--fg);font:16px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"Noto Sans",sans-serif}
header,main{max-width:1240px;margin:0 auto;padding:12px 16px}
h1{font-size:1.6rem;margin:.3em 0 .1em}
h2{font-size:1.25rem;margin:1em 0 .5em}
h3{font-size:1rem;margin:0 0 .5em}
.window{margin:0;color:var(--muted)}
.totals{list-style:none;padding:0;margin:12px 0 0;display:grid;grid-template-columns:repeat(auto-fill,minmax(170px,1fr));gap:8px}
.totals li,figure,.report{background:var(--card);border:1px solid var(--line);border-radius:8px;min-width:0}
figure,.report{--cover:var(--card)}
.totals li{padding:8px 12px}
.totals .label{display:block;color:var(--muted);font-size:.85rem}
.totals .figure{font-size:1.2rem;font-variant-numeric:tabular-nums}
.charts{display:grid;grid-template-columns:repeat(auto-fill,minmax(min(100%,540px),1fr));gap:16px;margin:16px 0}
figure{margin:0;padding:8px}
svg.chart{display:block;width:100%;max-width:720px;height:auto;margin:0 auto}
svg text{fill:var(--fg);font-family:system-ui,sans-serif;font-size:13px}
svg .title{font-size:16px;font-weight:600}
svg .tick,svg .axis-title{fill:var(--muted)}
svg .value{font-size:13px}
svg .empty{font-size:18px;fill:var(--muted)}
svg .note{fill:var(--muted)}
svg .break{stroke:var(--card);stroke-width:3}
svg .grid{stroke:var(--grid)}
svg .axis{stroke:var(--muted)}
svg .in{fill:var(--in)}
svg .out{fill:var(--out)}
svg .links{fill:var(--links)}
svg .columns .in{stroke:var(--in)}
svg .columns .out{stroke:var(--out)}
svg .columns .links{stroke:var(--links)}
.report{padding:10px 12px;margin:0 0 16px}
pre{margin:0;font:13px/1.15 "DejaVu Sans Mono","Liberation Mono",Menlo,Consolas,monospace}
a{color:inherit}
.made{margin:0;color:var(--muted)}
nav.contents{margin:12px 0 0}
nav.contents ul{margin:0;padding:0;list-style:none;display:flex;flex-wrap:wrap;gap:4px 16px}
.plot{position:relative;max-width:720px;margin:0 auto}
.plot .hit{position:absolute;left:0;color:transparent;overflow:hidden;white-space:nowrap;text-decoration:none}
.plot .hit:focus,.plot .hit:hover{outline:2px solid var(--in)}
svg .mark{font-size:14px;fill:var(--muted)}
svg .partial{opacity:.55}
.swipe{display:none}
/* What scrolls sideways shows a shade on the side where more of it is hidden. */
.scroll,pre{overflow-x:auto;background:linear-gradient(to right,var(--cover) 40%,transparent) left/24px 100% no-repeat local,linear-gradient(to left,var(--cover) 40%,transparent) right/24px 100% no-repeat local,radial-gradient(farthest-side at 0 50%,var(--shade),transparent) left/12px 100% no-repeat scroll,radial-gradient(farthest-side at 100% 50%,var(--shade),transparent) right/12px 100% no-repeat scroll}
/* A table keeps its first column, the address or the date, in view while it scrolls. */
.scroll td:first-child,.scroll th:first-child{position:sticky;left:0;z-index:1;background:var(--cover)}
table{border-collapse:separate;border-spacing:0;font-size:.9rem;font-variant-numeric:tabular-nums}
th,td{padding:2px 8px;text-align:left;white-space:nowrap;border-bottom:1px solid var(--grid)}
thead th{position:sticky;top:0;background:var(--card)}
tbody th{padding-top:6px;border-bottom-color:var(--line)}
tfoot td{font-weight:600}
/* A link's files begin on the row that names it. */
.r4 tr:has(>td:first-child:not(:empty)) td{border-top:1px solid var(--line)}
pre.codes{font-size:12px;margin:0 0 8px}
.months,.linklist{columns:12em}
.info{display:grid;grid-template-columns:max-content 1fr;gap:2px 12px;margin:8px 0}
.info dt{color:var(--muted)}
.info dd{margin:0}
/* A phone: charts keep a size their text can be read at; tables are set closer, their heads wrap and
   their minor columns go. */
@media (max-width:700px){figure{overflow-x:auto}table{font-size:.8rem}th,td{padding:2px 5px}th{white-space:normal}svg.chart,.plot{min-width:640px}.swipe{display:block;color:var(--muted);font-size:.85rem}}
)";

}  // namespace

// The text is put together on the first call and kept for the life of the program, so the
// reference stays valid. WriteWebSite writes it out as kStyleFile; PageOpen joins the same two
// parts itself for an inline sheet, so a part added in one place has to be added in the other.
const std::string& SiteStyle() {
  static const std::string style = (Html::Markup(kStyle) + SiteTablesStyle()).str();
  return style;
}

// The title comes as Html and goes in as it is, so the caller must have made it with the
// constructor that suits its source. The body is left open, and what follows has to open its own
// header and main parts.
std::string PageOpen(const Html& title, const PageWords& words, bool inlineStyle) {
  // Tens of thousands of pages carry this frame: it leaves out the tags of the
  // head and the end tags of the body that HTML lets a page leave out, and the
  // quotes that its values need not have. A page ends with its main part.
  Html page = Html::Markup("<!DOCTYPE html>\n<html lang=\"") + Html::Word(words.htmlLang) +
              Html::Markup("\">\n<meta charset=utf-8>\n") +
              Html::Markup("<meta name=viewport content=\"width=device-width,initial-scale=1\">\n") +
              Html::Markup("<title>") + title + Html::Markup("</title>\n");
  // The index page lies outside the site's directory and carries its own style. WritePage passes
  // an empty value here, which is false, so the many pages of the directory share one file instead
  // of each repeating the rules.
  if (inlineStyle) {
    page += Html::Markup("<style>\n") + Html::Markup(kStyle) + SiteTablesStyle() + Html::Markup("</style>\n");
  } else {
    // The link is the bare file name, which resolves only for a page that lies in the same
    // directory as the style sheet.
    page += HtmlStylesheet(kStyleFile) + Html::Markup("\n");
  }
  page += Html::Markup("<body>\n");
  // The page is given up here and its text handed to the caller; page must not be used after this.
  return std::move(page).Release();
}

std::string WindowText(const WebFigures& figures, const PageWords& words) {
  // A window without days has no meaningful first or last day, so neither date is read.
  if (figures.days <= 0) return std::string(words.noDay);
  // A single day is named once; the range below would show the same date on both sides of its
  // dash.
  if (figures.days == 1) return PageDate(figures.lastDay, words);
  return PageDate(figures.firstDay, words) + " \u2013 " + PageDate(figures.lastDay, words);
}

// The visible text is the shortened figure, and the full count sits in the title attribute. That
// attribute opens in one piece of markup and closes in another, so the quotes around the number
// have to stay paired.
Html BytesTotal(long long bytes, const PageWords& words) {
  return Html::Markup("<span title=\"") + Html::Utf8(GroupedNumber(bytes, words)) + Html::Markup("\">") +
         Html::Utf8(ShortBytes(bytes, words)) + Html::Markup("</span>");
}

// Four rows on calls and sessions come first, then bytes in, bytes out and on-line time, seven in
// all. The optional rows fit in without moving that order: with afterSessions given, as on the
// index page, it is the fifth of eight.
Html CallTotalsList(const LinkTotals& t, const PageWords& words, std::optional<Total> afterSessions,
                    std::optional<Total> atEnd, std::string_view id) {
  // Puts a count and its duration in one figure, the time in brackets. The opening bracket belongs
  // to the number's text and the closing one to the markup after the time, so both must change
  // together.
  auto sessions = [&](long long count, long long seconds) {
    return Html::Utf8(GroupedNumber(count, words) + " (") + ClockTotal(seconds) + Html::Markup(")");
  };
  std::vector<Total> totals = {{words.outgoingCalls, Html::Utf8(GroupedNumber(t.calls, words))},
                               {words.outgoingSessions, sessions(t.outgoing, t.outgoingSeconds)},
                               {words.incomingSessions, sessions(t.incoming, t.incomingSeconds)},
                               {words.abortedSessions, Html::Utf8(GroupedNumber(t.aborted, words))}};
  // This has to come after the four rows above and before the byte rows, as the list is shown in
  // the order it is filled.
  if (afterSessions) totals.push_back(*afterSessions);
  totals.push_back({words.bytesIn, BytesTotal(t.bytesIn, words)});
  totals.push_back({words.bytesOut, BytesTotal(t.bytesOut, words)});
  totals.push_back({words.online, ClockTotal(t.OnlineSeconds())});
  if (atEnd) totals.push_back(*atEnd);
  return TotalsList(totals, id);
}

// The result ends inside the open main part, after the charts. IndexPage appends the history, the
// reports and the links, and then closes it.
std::string WebPageHead(const WebFigures& figures, const SiteHead& head, const PageWords& words) {
  // Made once, since the same words stand in the browser's title and in the line under the
  // heading.
  const Html window = Html::Utf8(WindowText(figures, words));
  std::string page = PageOpen(
      head.title + Html::Markup(" \u2013 ") + Html::Word(words.pageTitle) + Html::Markup(", ") + window, words, true);
  Html html = Html::Markup("<header>\n<h1>") + head.title + Html::Markup("</h1>\n");
  html += Html::Markup("<p class=\"window\">") + Html::Word(words.window) + Html::Markup(": ") + window +
          Html::Markup("</p>\n");
  // Hour and minute go through TwoDigits, so five past nine reads 09:05.
  html += Html::Markup("<p class=\"made\">") + Html::Word(words.made) + Html::Markup(": ") +
          Html::Utf8(PageDate(head.made.date, words) + " " + TwoDigits(head.made.hour) + ":" +
                     TwoDigits(head.made.minute)) +
          Html::Markup("</p>\n");
  html += Html::Markup("<nav class=\"contents\" id=\"contents\">\n<h2>") + Html::Word(words.contents) +
          Html::Markup("</h2>\n<ul>\n");
  // Entries appear in the order that IndexPage added them. One with an empty path points to an id
  // on this page, so that id has to exist in what is written below or appended later.
  for (const ContentsEntry& entry : head.contents) {
    html += Html::Markup("<li>") + HtmlLink(entry.path, entry.text, entry.fragment) + Html::Markup("</li>\n");
  }
  html += Html::Markup("</ul>\n</nav>\n");
  // The id "totals" is the target of the contents entry for the window; renaming it here alone
  // would break that link. The count of links takes the place after the sessions, and no row is
  // added at the end.
  html += CallTotalsList(figures.totals, words, Total{words.links, Html::Utf8(GroupedNumber(figures.linkCount, words))},
                         std::nullopt, "totals");
  // The contents list points to the id "charts" too. From here on the text belongs to the main
  // part.
  html += Html::Markup("</header>\n<main>\n<h2 id=\"charts\">") + Html::Word(words.charts) +
          Html::Markup("</h2>\n<div class=\"charts\">\n");
  // The order of this list is the order on the page. IndexPage fills in the page of each top link
  // before it calls this, as the bars of that chart take their links from the figures.
  for (const Html& chart : {HourLoadChart(figures, words), TrafficChart(figures, words), TopLinksChart(figures, words),
                            MailerChart(figures, words)}) {
    html += ChartFigure(chart, words);
  }
  html += Html::Markup("</div>\n");
  // The frame and the header were built apart and are joined only here.
  return page + std::move(html).Release();
}

}  // namespace quilo

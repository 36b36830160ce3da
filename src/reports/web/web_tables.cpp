#include "reports/web/web_tables.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "analysis/call_cells.hpp"
#include "analysis/link_list.hpp"
#include "reports/layout.hpp"
#include "reports/summary.hpp"
#include "reports/top_tens.hpp"
#include "reports/web/web_charts.hpp"
#include "reports/web/web_figures.hpp"
#include "reports/web/web_text.hpp"
#include "text/clock_text.hpp"
#include "text/numbers.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

std::string Head(std::string_view cls, std::initializer_list<std::string_view> cells) {
  std::string html = "<table class=\"" + std::string(cls) + "\">\n<thead><tr>";
  for (std::string_view cell : cells) html += "<th>" + std::string(cell);
  return html + "</thead>\n<tbody>\n";
}

void Cell(std::string& row, std::string_view html) {
  row += "<td>";
  row += html;
}

std::string Count(long long value, const PageWords& words) { return GroupedNumber(value, words); }

// Kilobytes of a byte sum, rounded as the file types report rounds them.
std::string Kilobytes(long long bytes, const PageWords& words) {
  return "<span title=\"" + GroupedNumber(bytes, words) + "\">" +
         GroupedNumber(RoundHalfEven(static_cast<double>(bytes) / 1024.0), words) + "</span>";
}

std::string Rate(long long cps) { return std::to_string(std::min(cps, 9999LL)); }

}  // namespace

SiteIndex IndexSite(const WindowModel& model, std::vector<std::string> linkPages, const CivilDate& endDay,
                    const TextList& reportWindow) {
  SiteIndex site;
  site.linkPages = std::move(linkPages);
  site.endDay = endDay;
  site.daysBack = DaysBackOfStamps(reportWindow);
  std::unordered_map<TextId, std::size_t> linkOfAddress;
  for (std::size_t k = 0; k < model.links.size(); ++k) {
    TextId id = model.texts.Find(model.links[k].address);
    if (id != TextPool::kAbsent) linkOfAddress.try_emplace(id, k);
  }
  site.callDays.reserve(model.calls.size());
  site.callLink.reserve(model.calls.size());
  site.linkCalls.resize(model.links.size());
  TextId lastStamp = 0;
  long long lastDay = DaysFromCivil(endDay);
  bool looked = false;
  for (std::size_t i = 0; i < model.calls.size(); ++i) {
    const Call& call = model.calls[i];
    if (!looked || call.startDay != lastStamp) {
      lastDay = StampDay(site, model.Text(call.startDay));
      lastStamp = call.startDay;
      looked = true;
    }
    // A dated window gives each call its own date, also in a window of more than a year.
    site.callDays.push_back(model.DayOf(call).value_or(lastDay));
    auto found = linkOfAddress.find(call.address);
    std::size_t link = found == linkOfAddress.end() ? SiteIndex::kNoLink : found->second;
    site.callLink.push_back(link);
    if (link != SiteIndex::kNoLink) site.linkCalls[link].push_back(i);
  }
  return site;
}

long long StampDay(const SiteIndex& site, std::string_view stamp) {
  auto found = site.daysBack.find(stamp);
  return DaysFromCivil(site.endDay) - (found == site.daysBack.end() ? 0 : found->second);
}

std::string PageLinks::Address(std::string_view address, std::size_t link) const {
  std::string text = LogText(address);
  if (link >= site.linkPages.size()) return text;
  return LinkHtml(prefix + site.linkPages[link], text);
}

std::string BytesFigure(long long bytes, const PageWords& words) { return GroupedNumber(bytes, words); }

std::string ScrollHtml(const std::string& table) { return "<div class=\"scroll\">\n" + table + "</div>\n"; }

std::string SummaryTable(const PageLinks& links) {
  const PageWords& w = links.words;
  std::string html = Head("r1", {w.address, w.outgoingCalls, w.outgoingSessions, w.incomingSessions, w.abortedSessions,
                                 w.bytesIn, w.bytesOut, w.online, w.cps});
  auto row = [&](std::string_view address, const LinkTotals& t, long long cps) {
    std::string line = "<tr>";
    Cell(line, address);
    for (long long count : {t.calls, t.outgoing, t.incoming, t.aborted}) Cell(line, Count(count, w));
    Cell(line, BytesFigure(t.bytesIn, w));
    Cell(line, BytesFigure(t.bytesOut, w));
    Cell(line, FormatClock(t.OnlineSeconds()));
    Cell(line, Rate(cps));
    return line + "\n";
  };
  for (std::size_t k = 0; k < links.model.links.size(); ++k) {
    const Link& link = links.model.links[k];
    html += row(links.Address(link.address, k), link.totals, link.totals.cps);
  }
  const LinkTotals grand = GrandTotals(links.model.links);
  html += "</tbody>\n<tfoot>\n" + row(w.total, grand, LinkCps(grand)) + "</tfoot>\n</table>\n";
  return html;
}

std::string FileTypesTable(const PageLinks& links) {
  const PageWords& w = links.words;
  std::string in = std::string(w.bytesIn) + ", " + std::string(w.kilobytes);
  std::string out = std::string(w.bytesOut) + ", " + std::string(w.kilobytes);
  std::string netIn = std::string(w.netmail) + ": " + in, netOut = std::string(w.netmail) + ": " + out;
  std::string arcIn = std::string(w.arcmail) + ": " + in, arcOut = std::string(w.arcmail) + ": " + out;
  std::string othIn = std::string(w.other) + ": " + in, othOut = std::string(w.other) + ": " + out;
  std::string html = Head("r3", {w.address, netIn, netOut, arcIn, arcOut, othIn, othOut});
  long long totals[6] = {};
  for (std::size_t k = 0; k < links.model.links.size(); ++k) {
    const Link& link = links.model.links[k];
    std::string line = "<tr>";
    Cell(line, links.Address(link.address, k));
    for (int kind = 0; kind < 6; ++kind) {
      Cell(line, Kilobytes(link.transfers.tally[kind], w));
      totals[kind] = HeldSum(totals[kind], link.transfers.tally[kind]);
    }
    html += line + "\n";
  }
  std::string line = "<tr>";
  Cell(line, w.total);
  for (long long total : totals) Cell(line, Kilobytes(total, w));
  return html + "</tbody>\n<tfoot>\n" + line + "\n</tfoot>\n</table>\n";
}

std::string TopTensTables(const PageLinks& links) {
  const PageWords& w = links.words;
  const std::array<std::vector<RankedLink>, 4> rankings = TopTenRankings(links.model);
  std::string html;
  for (std::size_t block = 0; block < 4; ++block) {
    html += "<h4>" + std::string(w.topTenCaptions[block]) + "</h4>\n";
    html += "<div class=\"scroll\">\n" + Head("r5", {w.address, w.online, w.bytesIn, w.bytesOut, w.cps});
    for (const RankedLink& ranked : rankings[block]) {
      std::string line = "<tr>";
      Cell(line, links.Address(ranked.address, ranked.link));
      Cell(line, FormatClock(ranked.onlineSeconds));
      Cell(line, BytesFigure(ranked.bytesIn, w));
      Cell(line, BytesFigure(ranked.bytesOut, w));
      Cell(line, std::to_string(ranked.cps));
      html += line + "\n";
    }
    html += "</tbody>\n</table>\n</div>\n";
  }
  return html;
}

std::string SysopTable(const PageLinks& links) {
  const PageWords& w = links.words;
  std::string html = Head("r6", {w.address, w.sysop, w.phone});
  for (std::size_t k = 0; k < links.model.links.size(); ++k) {
    const Link& link = links.model.links[k];
    const Call& first = FirstCallOf(links.model, link);
    std::string line = "<tr>";
    Cell(line, links.Address(link.address, k));
    Cell(line, LogText(TrimBlanks(links.model.Text(first.sysop))));
    Cell(line, LogText(links.model.Text(first.phone)));
    html += line + "\n";
  }
  return html + "</tbody>\n</table>\n";
}

std::string MailerTable(const PageLinks& links) {
  const PageWords& w = links.words;
  std::string html = Head("r7", {w.address, w.mailer});
  for (std::size_t k = 0; k < links.model.links.size(); ++k) {
    const Link& link = links.model.links[k];
    std::string line = "<tr>";
    Cell(line, links.Address(link.address, k));
    Cell(line, LogText(links.model.Text(FirstCallOf(links.model, link).mailer)));
    html += line + "\n";
  }
  return html + "</tbody>\n</table>\n";
}

std::string SessionCodesNote() {
  std::string note = "<pre class=\"codes\">";
  for (const std::string& line : SessionCodesLegend()) note += HtmlText(line) + "\n";
  return note + "</pre>\n";
}

std::string HistoryTable(const PageLinks& links, const std::vector<std::size_t>& calls, bool withAddress) {
  const PageWords& w = links.words;
  std::string html = withAddress ? Head("r2", {w.date, w.time, "", w.address, w.bytesIn, w.bytesOut, w.online, w.cps})
                                 : Head("r2 own", {w.date, w.time, "", w.bytesIn, w.bytesOut, w.online, w.cps});
  html.reserve(html.size() + calls.size() * 140);
  long long shownDay = -1;
  std::string day;
  for (std::size_t i : calls) {
    const Call& call = links.model.calls[i];
    if (links.site.callDays[i] != shownDay) {
      shownDay = links.site.callDays[i];
      day = PageDate(CivilFromDays(shownDay), w);
    }
    // Hundreds of thousands of rows: the cells go straight into the table.
    html += "<tr><td>";
    html += day;
    html += "<td>";
    AppendLogText(html, CallTimeSpan(links.model, call));
    html += "<td>";
    AppendHtmlText(html, SessionCodes(links.model, call));
    if (withAddress) {
      std::size_t link = links.site.callLink[i];
      html += "<td>";
      if (link < links.site.linkPages.size()) {
        html += "<a href=\"";
        AppendHref(html, links.prefix);
        AppendHref(html, links.site.linkPages[link]);
        html += "\">";
        AppendLogText(html, links.model.Text(call.address));
        html += "</a>";
      } else {
        AppendLogText(html, links.model.Text(call.address));
      }
    }
    Cell(html, BytesFigure(call.bytesIn, w));
    Cell(html, BytesFigure(call.bytesOut, w));
    html += "<td>";
    AppendLogText(html, CallOnlineText(links.model, call));
    Cell(html, Rate(call.cps));
    html += '\n';
  }
  if (calls.empty()) {
    html += "<tr><td colspan=\"" + std::string(withAddress ? "8" : "7") + "\">" + std::string(w.noRows) + "\n";
  }
  return html + "</tbody>\n</table>\n";
}

std::size_t FileRowsOf(const Link& link) {
  std::size_t rows = link.transfers.rows.size();
  for (const MailSum& sum : link.transfers.mail) rows += sum.bytes > 0 ? 1 : 0;
  return rows;
}

std::string FilesTable(const PageLinks& links, const std::vector<FileEntry>& entries, bool withAddress) {
  const PageWords& w = links.words;
  std::string html = withAddress ? Head("r4", {w.address, w.date, w.time, "", w.name, w.size, w.cps})
                                 : Head("r4 own", {w.date, w.time, "", w.name, w.size, w.cps});
  const std::string_view kKinds[3] = {w.netmail, w.arcmail, w.tics};
  std::size_t lastLink = SiteIndex::kNoLink;
  TextId lastStamp = TextPool::kAbsent;
  std::string date;
  for (const FileEntry& entry : entries) {
    const Link& link = links.model.links[entry.link];
    bool first = entry.link != lastLink;
    lastLink = entry.link;
    html += first && withAddress ? "<tr class=\"group\">" : "<tr>";
    if (withAddress) Cell(html, first ? links.Address(link.address, entry.link) : std::string());
    if (entry.row >= FileEntry::kMail) {
      const MailSum& sum = link.transfers.mail[entry.row - FileEntry::kMail];
      long long seconds = sum.seconds == 0 ? 1 : sum.seconds;
      Cell(html, "");
      Cell(html, FormatClock(seconds));
      Cell(html, "");
      Cell(html, kKinds[entry.row - FileEntry::kMail]);
      Cell(html, BytesFigure(sum.bytes, w));
      Cell(html, Rate(sum.bytes / seconds));
    } else {
      const FileRow& row = link.transfers.rows[entry.row];
      if (row.day != lastStamp) {
        lastStamp = row.day;
        date = PageDate(CivilFromDays(StampDay(links.site, links.model.Text(row.day))), w);
      }
      Cell(html, date);
      Cell(html, LogText(links.model.Text(row.time)));
      Cell(html, row.direction == 'i' ? w.received : w.sent);
      Cell(html, LogText(TrimBlanks(std::string_view(row.name.data(), row.name.size()))));
      Cell(html, BytesFigure(row.size, w));
      Cell(html, LogText(TrimBlanks(std::string_view(row.rate.data(), row.rate.size()))));
    }
    html += '\n';
  }
  if (entries.empty()) {
    html += "<tr><td colspan=\"" + std::string(withAddress ? "7" : "6") + "\">" + std::string(w.noRows) + "\n";
  }
  return html + "</tbody>\n</table>\n";
}

}  // namespace quilo

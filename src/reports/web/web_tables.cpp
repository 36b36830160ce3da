#include "reports/web/web_tables.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "analysis/call_cells.hpp"
#include "analysis/link_list.hpp"
#include "reports/file_types.hpp"
#include "reports/files_list.hpp"
#include "reports/history.hpp"
#include "reports/layout.hpp"
#include "reports/mailers.hpp"
#include "reports/summary.hpp"
#include "reports/sysops.hpp"
#include "reports/top_tens.hpp"
#include "reports/web/web_charts.hpp"
#include "reports/web/web_figures.hpp"
#include "reports/web/web_text.hpp"
#include "text/clock_text.hpp"
#include "text/numbers.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

Html Count(long long value, const PageWords& words) { return Html::Utf8(GroupedNumber(value, words)); }

Html Bytes(long long bytes, const PageWords& words) { return Html::Utf8(GroupedNumber(bytes, words)); }

Html Clock(long long seconds) { return ClockTotal(seconds); }

// Kilobytes of a byte sum, rounded as the file types report rounds them.
Html Kilobytes(long long bytes, const PageWords& words) {
  return Html::Markup("<span title=\"") + Html::Utf8(GroupedNumber(bytes, words)) + Html::Markup("\">") +
         Html::Utf8(GroupedNumber(RoundHalfEven(static_cast<double>(bytes) / 1024.0), words)) + Html::Markup("</span>");
}

Html Rate(long long cps) { return Html::Utf8(std::to_string(std::min(cps, 9999LL))); }

// A figure of a text report's field as the site's cell shows it: in full.
Html Figure(FieldKind kind, long long value, const PageWords& words) {
  switch (kind) {
    case FieldKind::kBytes:
    case FieldKind::kKilobytes: return Bytes(value, words);
    case FieldKind::kClock: return Clock(value);
    case FieldKind::kRate:
    case FieldKind::kRateText: return Rate(value);
    default: return Count(value, words);
  }
}

// A head cell of a kind of mail and a direction: "netmail: In, kB".
Html KindHead(PageWord kind, PageWord direction, const PageWords& w) {
  return Html::Word(kind) + Html::Markup(": ") + Html::Word(direction) + Html::Markup(", ") + Html::Word(w.kilobytes);
}

// The columns that a phone's screen leaves out, so that the address and the figures that matter
// stay in view beside it: the count of aborted sessions and the rate. Both are figures, whose cells
// have a class already: the mark costs two bytes a row.
bool MinorOnAPhone(PageWord PageWords::*head) { return head == &PageWords::abortedSessions || head == &PageWords::cps; }

// The site's columns of a report's columns as it declares them; `withAddress` false (a link's page) leaves out the
// address. A table of the call history by address says each day once, in a heading row: it has no date column.
// The head of the codes column leads to their legend, `codesPage`, when one is given.
template <class Declared>
std::vector<HtmlColumn> SiteHead(std::span<const Declared> columns, const PageWords& w, bool withAddress,
                                 bool dayHeadings = false, std::string_view codesPage = {}) {
  std::vector<HtmlColumn> head;
  for (const Declared& column : columns) {
    for (const SiteColumn& site : column.site) {
      if (site.address && !withAddress) continue;
      if (site.head == &PageWords::date && dayHeadings) continue;
      Html text = site.head == nullptr ? Html() : Html::Word(w.*site.head);
      if (site.head == &PageWords::sessionCodes && !codesPage.empty()) text = HtmlLink(codesPage, text);
      head.push_back({std::move(text), site.look, MinorOnAPhone(site.head)});
    }
  }
  return head;
}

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
  site.failedRows.resize(model.links.size());
  const std::vector<FailedCallsRow>& failed = model.failed.rows;
  for (std::size_t begin = 0, end = 0; begin < failed.size(); begin = end) {
    while (end < failed.size() && failed[end].address == failed[begin].address) ++end;
    auto found = linkOfAddress.find(model.texts.Find(failed[begin].address));
    if (found != linkOfAddress.end()) site.failedRows[found->second] = {begin, end};
  }
  return site;
}

// Counts back from the report day: a stamp that daysBack maps to 3 gives the day three days before
// endDay, and an unknown stamp counts as 0 days back.
long long StampDay(const SiteIndex& site, std::string_view stamp) {
  auto found = site.daysBack.find(stamp);
  return DaysFromCivil(site.endDay) - (found == site.daysBack.end() ? 0 : found->second);
}

Html PageLinks::Address(std::string_view address, std::size_t link) const {
  if (link >= site.linkPages.size()) return Html::Log(address);
  Html html;
  html.AppendLogLink(prefix, site.linkPages[link], address);
  return html;
}

std::string BytesFigure(long long bytes, const PageWords& words) { return GroupedNumber(bytes, words); }

namespace {

std::vector<HtmlColumn> SummaryHead(const PageWords& w) {
  std::vector<HtmlColumn> head;
  for (std::size_t column : SummarySiteOrder()) {
    const SummaryColumn& declared = SummaryColumns()[column];
    for (PageWord PageWords::*pageHead : declared.pageHeads) {
      head.push_back({Html::Word(w.*pageHead), declared.figures == nullptr ? CellLook::kText : CellLook::kFigure,
                      MinorOnAPhone(pageHead)});
    }
  }
  return head;
}

// Report 8's columns; a link's page leaves out the address, which is its own.
std::vector<HtmlColumn> FailedHead(const PageWords& w, bool withAddress) {
  std::vector<HtmlColumn> head = {{Html::Word(w.address)},
                                  {Html::Word(w.date)},
                                  {Html::Word(w.dials), CellLook::kFigure},
                                  {Html::Word(w.busy), CellLook::kFigure},
                                  {Html::Word(w.noAnswer), CellLook::kFigure},
                                  {Html::Word(w.noCarrier), CellLook::kFigure},
                                  {Html::Word(w.noDialTone), CellLook::kFigure},
                                  {Html::Word(w.noReason), CellLook::kFigure},
                                  {Html::Word(w.abortedSessions), CellLook::kFigure},
                                  {Html::Word(w.lastGoodCall)}};
  if (!withAddress) head.erase(head.begin());
  return head;
}

std::vector<HtmlColumn> FileTypesHead(const PageWords& w) {
  std::vector<HtmlColumn> head = {{Html::Word(w.address)}};
  for (const FileTypeColumn& column : FileTypeColumns())
    head.push_back({KindHead(w.*column.kind, w.*column.direction, w), CellLook::kFigure});
  return head;
}

std::vector<HtmlColumn> TopTenHead(const PageWords& w) {
  std::vector<HtmlColumn> head;
  for (const TopTenColumn& column : TopTenColumns()) {
    head.push_back({Html::Word(w.*column.pageHead), column.figure == nullptr ? CellLook::kText : CellLook::kFigure});
  }
  return head;
}

// The classes of the call history's and the files list's tables: a link's page leaves out their address.
std::string_view HistoryClass(bool withAddress) { return withAddress ? "r2" : "r2-own"; }
std::string_view FilesClass(bool withAddress) { return withAddress ? "r4" : "r4-own"; }
std::string_view FailedClass(bool withAddress) { return withAddress ? "r8" : "r8-own"; }

}  // namespace

std::vector<HtmlColumn> PeriodColumns(const PageWords& w, bool byQuarter) {
  return {{Html::Word(byQuarter ? w.quarterAxis : w.monthAxis)},
          {Html::Word(w.allDials), CellLook::kFigure},
          {Html::Word(w.sessions), CellLook::kFigure},
          {Html::Word(w.bytesIn), CellLook::kFigure},
          {Html::Word(w.bytesOut), CellLook::kFigure}};
}

std::vector<HtmlColumn> WindowColumns(const PageWords& w) {
  return {{Html{}},
          {Html::Word(w.thisWindow), CellLook::kFigure},
          {Html::Word(w.windowBefore), CellLook::kFigure},
          {Html::Word(w.change), CellLook::kFigure}};
}

Html SiteTablesStyle() {
  // The looks are those of the words of any language.
  const PageWords& w = WordsOf(Language::kEnglish);
  Html style = TableStyle("r1", SummaryHead(w));
  style += TableStyle("r3", FileTypesHead(w));
  style += TableStyle("r5", TopTenHead(w));
  style += TableStyle("hp", PeriodColumns(w, false));
  style += TableStyle("hw", WindowColumns(w));
  for (bool withAddress : {true, false}) {
    style += TableStyle(HistoryClass(withAddress), SiteHead(HistoryColumns(), w, withAddress, withAddress));
    style += TableStyle(FilesClass(withAddress), SiteHead(FilesColumns(), w, withAddress));
    style += TableStyle(FailedClass(withAddress), FailedHead(w, withAddress));
  }
  return style;
}

Html SummaryTable(const PageLinks& links) {
  const PageWords& w = links.words;
  HtmlTable table("r1", SummaryHead(w));
  auto row = [&](const Html& address, const LinkTotals& t, long long cps) {
    table.Row();
    for (std::size_t column : SummarySiteOrder()) {
      const SummaryColumn& declared = SummaryColumns()[column];
      if (declared.figures == nullptr) {
        table.Cell(address);
        continue;
      }
      const std::vector<long long> figures = declared.figures(t, cps);
      for (std::size_t field = 0; field < figures.size(); ++field) {
        table.Cell(Figure(declared.fields[field].kind, figures[field], w));
      }
    }
    table.EndRow();
  };
  for (std::size_t k = 0; k < links.model.links.size(); ++k) {
    const Link& link = links.model.links[k];
    row(links.Address(link.address, k), link.totals, link.totals.cps);
  }
  const LinkTotals grand = GrandTotals(links.model.links);
  table.Foot();
  row(Html::Word(w.total), grand, LinkCps(grand));
  return std::move(table).Close();
}

namespace {

// The failed calls' rows given (indices into the model's, in their order), with their sums;
// `link` is the link of them all on its page. Without `withRows`, the sums alone.
Html FailedRowsTable(const PageLinks& links, std::span<const std::size_t> shown, std::optional<std::size_t> link,
                     bool withRows = true) {
  const PageWords& w = links.words;
  HtmlTable table(FailedClass(!link), FailedHead(w, !link));
  std::unordered_map<std::string_view, std::size_t> linkOf;
  if (!link) {
    for (std::size_t k = 0; k < links.model.links.size(); ++k) linkOf.emplace(links.model.links[k].address, k);
  }
  auto row = [&](const Html& where, const Html& day, const FailedCallCounts& c, std::string_view lastGood) {
    table.Row();
    if (!link) table.Cell(where);
    table.Cell(day);
    for (long long count : {c.dials, c.busy, c.noAnswer, c.noCarrier, c.noDialTone, c.other, c.aborted})
      table.Cell(Count(count, w));
    table.Cell(Html::Log(lastGood));
    table.EndRow();
  };
  FailedCallCounts sums;
  for (std::size_t i : shown) {
    const FailedCallsRow& failed = links.model.failed.rows[i];
    sums.Add(failed.counts);
    if (!withRows) continue;
    const auto found = linkOf.find(failed.address);
    const std::size_t rowLink = link ? *link : found == linkOf.end() ? links.model.links.size() : found->second;
    row(links.Address(failed.address, rowLink), Html::Log(failed.day), failed.counts, failed.lastGoodCall);
  }
  if (shown.empty()) table.NoRows(w.noRows);
  table.Foot();
  // The sums' row says what it holds in its first column, the date's on a link's page.
  if (link) {
    row(Html(), Html::Word(w.total), sums, "");
  } else {
    row(Html::Word(w.total), Html(), sums, "");
  }
  return std::move(table).Close();
}

// A link's rows, which stand together, or all of them.
std::vector<std::size_t> FailedRowsOf(const PageLinks& links, std::optional<std::size_t> link) {
  const auto [first, last] =
      link ? links.site.failedRows[*link] : std::pair<std::size_t, std::size_t>{0, links.model.failed.rows.size()};
  std::vector<std::size_t> shown(last - first);
  for (std::size_t i = 0; i < shown.size(); ++i) shown[i] = first + i;
  return shown;
}

}  // namespace

Html FailedCallsTable(const PageLinks& links, std::optional<std::size_t> link) {
  return FailedRowsTable(links, FailedRowsOf(links, link), link);
}

Html FailedCallsTable(const PageLinks& links, std::span<const std::size_t> rows, std::optional<std::size_t> link) {
  return FailedRowsTable(links, rows, link);
}

Html FailedCallsSums(const PageLinks& links, std::size_t link) {
  return FailedRowsTable(links, FailedRowsOf(links, link), link, false);
}

long long FailedRowDay(const SiteIndex& site, const WindowModel& model, const FailedCallsRow& row) {
  // A dated window keys each row by its date; else its stamp names the window's day.
  return model.dates.empty() ? StampDay(site, row.day) : row.dayKey;
}

Html FileTypesTable(const PageLinks& links) {
  const PageWords& w = links.words;
  HtmlTable table("r3", FileTypesHead(w));
  long long totals[6] = {};
  for (std::size_t k = 0; k < links.model.links.size(); ++k) {
    const Link& link = links.model.links[k];
    table.Row();
    table.Cell(links.Address(link.address, k));
    for (std::size_t c = 0; c < 6; ++c) {
      const long long sum = link.transfers.tally[FileTypeColumns()[c].tally];
      table.Cell(Kilobytes(sum, w));
      totals[c] = HeldSum(totals[c], sum);
    }
    table.EndRow();
  }
  table.Foot();
  table.Row();
  table.Cell(Html::Word(w.total));
  for (long long total : totals) table.Cell(Kilobytes(total, w));
  table.EndRow();
  return std::move(table).Close();
}

Html TopTensTables(const PageLinks& links) {
  const PageWords& w = links.words;
  const std::array<std::vector<RankedLink>, 4> rankings = TopTenRankings(links.model);
  const std::vector<HtmlColumn> head = TopTenHead(w);
  Html html;
  for (std::size_t block = 0; block < 4; ++block) {
    html += Html::Markup("<h4>") + Html::Word(w.topTenCaptions[block]) + Html::Markup("</h4>\n");
    html += Html::Markup("<div class=\"scroll\">\n");
    HtmlTable table("r5", head);
    for (const RankedLink& ranked : rankings[block]) {
      table.Row();
      for (const TopTenColumn& column : TopTenColumns()) {
        // The text report cuts the address to its column; the site shows the link's whole address.
        table.Cell(column.figure == nullptr ? links.Address(links.model.links[ranked.link].address, ranked.link)
                                            : Figure(column.pageFigure, ranked.*column.figure, w));
      }
      table.EndRow();
    }
    html += std::move(table).Close() + Html::Markup("</div>\n");
  }
  return html;
}

namespace {

// A table of one row a link from its earliest call, in the columns that its text report has.
Html FirstCallsTable(const PageLinks& links, std::string_view cls, std::span<const FirstCallColumn> columns) {
  const PageWords& w = links.words;
  std::vector<HtmlColumn> head;
  for (const FirstCallColumn& column : columns) head.push_back({Html::Word(w.*column.pageHead)});
  HtmlTable table(cls, head);
  for (std::size_t k = 0; k < links.model.links.size(); ++k) {
    const Link& link = links.model.links[k];
    const Call& first = FirstCallOf(links.model, link);
    table.Row();
    for (const FirstCallColumn& column : columns) {
      if (column.text == nullptr) {
        table.Cell(links.Address(link.address, k));
      } else {
        std::string_view text = links.model.Text(links.model.RemoteOf(first).*column.text);
        table.Cell(Html::Log(column.trimmedOnSite ? TrimBlanks(text) : text));
      }
    }
    table.EndRow();
  }
  return std::move(table).Close();
}

}  // namespace

Html SysopTable(const PageLinks& links) { return FirstCallsTable(links, "r6", SysopColumns()); }

Html MailerTable(const PageLinks& links) { return FirstCallsTable(links, "r7", MailerColumns()); }

Html SessionCodesNote() {
  Html note = Html::Markup("<pre class=\"codes\">");
  for (const std::string& line : SessionCodesLegend()) note += Html::Text(line) + Html::Markup("\n");
  return note + Html::Markup("</pre>\n");
}

Html HistoryTable(const PageLinks& links, const std::vector<std::size_t>& calls, bool withAddress) {
  const PageWords& w = links.words;
  // Report 2's calls come a day after another, many a day: a heading row says the day once. A
  // link's page has a few calls a day: its rows name their day, the first of them alone.
  const bool dayHeadings = withAddress;
  HtmlTable table(HistoryClass(withAddress),
                  SiteHead(HistoryColumns(), w, withAddress, dayHeadings, links.prefix + std::string(kCodesPage)));
  table.Body().Reserve(table.Body().str().size() + calls.size() * 100);
  long long shownDay = -1;
  Html day;
  for (std::size_t i : calls) {
    const Call& call = links.model.calls[i];
    const bool newDay = links.site.callDays[i] != shownDay;
    if (newDay) {
      shownDay = links.site.callDays[i];
      day = Html::Utf8(PageDate(CivilFromDays(shownDay), w));
      if (dayHeadings) table.Heading(day);
    }
    // Hundreds of thousands of rows: the cells go straight into the table.
    table.Row();
    if (!dayHeadings) table.Cell(newDay ? day : Html());
    table.OpenCell().AppendLog(CallTimeSpan(links.model, call));
    table.OpenCell().AppendText(SessionCodes(links.model, call));
    if (withAddress) {
      std::size_t link = links.site.callLink[i];
      Html& cell = table.OpenCell();
      if (link < links.site.linkPages.size()) {
        cell.AppendLogLink(links.prefix, links.site.linkPages[link], links.model.Text(call.address));
      } else {
        cell.AppendLog(links.model.Text(call.address));
      }
    }
    table.OpenCell().AppendUtf8(GroupedNumber(call.bytesIn, w));
    table.OpenCell().AppendUtf8(GroupedNumber(call.bytesOut, w));
    table.OpenCell().AppendLog(CallOnlineText(links.model, call));
    table.OpenCell().AppendUtf8(std::to_string(std::min<long long>(call.cps, 9999)));
    table.EndRow();
  }
  if (calls.empty()) table.NoRows(w.noRows);
  return std::move(table).Close();
}

// Counts a mail sum only when it has bytes: 12 file rows and two sums with bytes give 14.
// FilesTable prints every entry it is given, so the two agree only when the entries leave out
// empty sums.
std::size_t FileRowsOf(const Link& link) {
  std::size_t rows = link.transfers.rows.size();
  for (const MailSum& sum : link.transfers.mail) rows += sum.bytes > 0 ? 1 : 0;
  return rows;
}

Html FilesTable(const PageLinks& links, const std::vector<FileEntry>& entries, bool withAddress) {
  const PageWords& w = links.words;
  const Html blank;
  HtmlTable table(FilesClass(withAddress), SiteHead(FilesColumns(), w, withAddress));
  const PageWord kKinds[3] = {w.netmail, w.arcmail, w.tics};
  std::size_t lastLink = SiteIndex::kNoLink;
  TextId lastStamp = TextPool::kAbsent;
  long long dayOfStamp = -1;
  Html date;
  // A link's files say its address and each day once, on the first of their rows, as the text report
  // says the address.
  long long shownDay = -1;
  for (const FileEntry& entry : entries) {
    const Link& link = links.model.links[entry.link];
    bool first = entry.link != lastLink;
    lastLink = entry.link;
    if (first) shownDay = -1;
    table.Row();
    if (withAddress) table.Cell(first ? links.Address(link.address, entry.link) : blank);
    if (entry.row >= FileEntry::kMail) {
      const MailSum& sum = link.transfers.mail[entry.row - FileEntry::kMail];
      long long seconds = sum.seconds == 0 ? 1 : sum.seconds;
      table.Cell(blank);
      table.Cell(Clock(seconds));
      table.Cell(blank);
      table.Cell(Html::Word(kKinds[entry.row - FileEntry::kMail]));
      table.Cell(Bytes(sum.bytes, w));
      table.Cell(Rate(sum.bytes / seconds));
    } else {
      const FileRow& row = link.transfers.rows[entry.row];
      if (row.day != lastStamp) {
        lastStamp = row.day;
        dayOfStamp = StampDay(links.site, links.model.Text(row.day));
        date = Html::Utf8(PageDate(CivilFromDays(dayOfStamp), w));
      }
      // A busy node's files run to hundreds of thousands of rows: the cells go straight into the table.
      table.Cell(dayOfStamp != shownDay ? date : blank);
      shownDay = dayOfStamp;
      table.OpenCell().AppendLog(links.model.Text(row.time));
      table.OpenCell().AppendUtf8(row.direction == 'i' ? w.received : w.sent);
      table.OpenCell().AppendLog(row.wholeName == TextPool::kAbsent
                                     ? TrimBlanks(std::string_view(row.name.data(), row.name.size()))
                                     : links.model.Text(row.wholeName));
      table.OpenCell().AppendUtf8(GroupedNumber(row.size, w));
      table.OpenCell().AppendLog(TrimBlanks(std::string_view(row.rate.data(), row.rate.size())));
    }
    table.EndRow();
  }
  if (entries.empty()) table.NoRows(w.noRows);
  return std::move(table).Close();
}

Html ScrollHtml(const Html& table) { return Html::Markup("<div class=scroll>\n") + table + Html::Markup("</div>\n"); }

}  // namespace quilo

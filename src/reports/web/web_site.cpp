#include "reports/web/web_site.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "host/files.hpp"
#include "host/host_error.hpp"
#include "host/ordered_work.hpp"
#include "host/process.hpp"
#include "host/site_files.hpp"
#include "host/text_writer.hpp"
#include "host/working_files.hpp"
#include "host/write_places.hpp"
#include "reports/layout.hpp"
#include "reports/registry.hpp"
#include "reports/summary.hpp"
#include "reports/web/site_names.hpp"
#include "reports/web/web_charts.hpp"
#include "reports/web/web_figures.hpp"
#include "reports/web/web_page.hpp"
#include "reports/web/web_tables.hpp"
#include "reports/web/web_text.hpp"
#include "text/checksums.hpp"
#include "text/clock_text.hpp"
#include "text/numbers.hpp"
#include "text/split.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

// The one source of these names: links to the pages, the files themselves and the names kept from
// link pages are all made here, so they cannot drift apart.
std::string ReportPageName(int report) { return "report-" + std::to_string(report) + ".html"; }

// The page that lists the links when there are too many for the index.
constexpr std::string_view kLinksPage = "links.html";

// Every link, each leading to its page: whatever reports the site shows, every link's page is reached from here.
Html LinkList(const PageLinks& links) {
  Html list = Html::Markup("<ul class=\"linklist\">\n");
  for (std::size_t k = 0; k < links.model.links.size(); ++k) {
    list += Html::Markup("<li>") + links.Address(links.model.links[k].address, k) + Html::Markup("</li>\n");
  }
  return list + Html::Markup("</ul>\n");
}

// The report number indexes words.reportNames directly, so it must be one of the numbers that
// array covers.
std::string ReportTitle(int report, const PageWords& words) {
  return std::to_string(report) + ". " + std::string(words.reportNames[report]);
}

// The title of a link's page: "Link 2:5020/1".
Html LinkTitle(std::string_view address, const PageWords& words) {
  return Html::Word(words.linkTitle) + Html::Markup(" ") + Html::Log(address);
}

// What each call's history row and each file row is made of, reckoned once
// for every page that shows them: their fields, their day, their link and its
// page. The texts are reckoned once each, as many rows share them.
struct RowPrints {
  std::vector<std::uint64_t> calls;               ///< by call
  std::vector<std::uint64_t> links;               ///< by link: its address and page
  std::vector<std::vector<std::uint64_t>> files;  ///< by link and file row
  std::vector<std::vector<long long>> fileDays;   ///< by link and file row: its day, as DaysFromCivil
  std::vector<std::uint64_t> linkCalls;           ///< by link: what all its calls are made of, in their order
  /// By link: the days of its first and last call of the window (the report day's for none).
  std::vector<std::pair<long long, long long>> callSpans;
  /// By link: its traffic in each month from its first call's to its last's.
  std::vector<std::vector<PeriodTotals>> months;
};

// The pages of the site's directory. A page whose text is the one on the disk
// stays as it is; a changed or new one is written beside its place (as the
// reports are: it keeps the owner and mode of the page it replaces, a new one
// takes the index page's), and all of them take their places once the whole
// site is written.
struct SiteWriter {
  std::string dir;        ///< the site's directory, host path
  std::string indexHref;  ///< the index page as a page of the directory links to it
  const PageWords& words;
  std::string like;        ///< the index page, host path: a new page takes its owner and mode
  std::string shownIndex;  ///< the index page as failures name it
  const SiteFiles& ours;   ///< the files that the site held the night before, with what they were made of
  const std::vector<std::string>& onDisk;  ///< the files in the directory when the night began, sorted
  std::string build;  ///< this build of Quilo with the index page's name: what every page is made with
  /// A new site's directory while it is written, beside its place, which it takes whole; empty for a site there.
  std::string building;
  std::set<std::string> written;
  SiteFiles prints;                       ///< this night's pages with what they are made of, where it is known
  std::shared_ptr<const RowPrints> rows;  ///< what the rows of the tables are made of
  std::vector<std::pair<std::string, std::string>> replacements;  ///< new file, its place

  bool OnDisk(const std::string& name) const { return std::binary_search(onDisk.begin(), onDisk.end(), name); }

  void Write(const std::string& name, std::string_view bytes) {
    const std::string path = dir + "/" + name;
    written.insert(name);
    if (!building.empty()) {
      WriteNewFile(building + "/" + name, bytes, like, path);
      return;
    }
    if (ours.count(name) == 0 && KindOf(path) != EntryKind::kNone) {
      throw HostError("Cannot write the web site", shownIndex,
                      path + " is not a file of the site's, and the site has a page of that name: move it away");
    }
    if (HoldsBytes(path, bytes)) return;
    replacements.emplace_back(WriteReplacement(path, bytes, like, path), LinkTarget(path));
  }

  // True when the page of the name was made the night before of the same rows
  // by the same build (a closed month, a day of the past): it stays as it is,
  // and need not even be made.
  bool Keeps(const std::string& name, Fingerprint print) {
    print.Add(build);
    print.Add(name);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(print.value));
    prints[name] = hex;
    const auto old = ours.find(name);
    if (old == ours.end() || old->second != hex || !OnDisk(name)) return false;
    written.insert(name);
    return true;
  }

  // Keeps as Keeps does, and with the page the month and day pages of its
  // tables ("2-5020-1_m2026-02.html", "2-5020-1_f_d2026-02-27.html", and
  // "2-5020-1_n_m2026-02.html" of its failed calls), which are made of less.
  bool KeepsWithItsPages(const std::string& name, const Fingerprint& print) {
    if (!Keeps(name, print)) return false;
    const std::string stem = name.substr(0, name.size() - 5) + "_";
    std::vector<SiteFiles::const_iterator> pages;
    for (auto page = ours.lower_bound(stem); page != ours.end() && page->first.starts_with(stem); ++page) {
      std::string_view rest = std::string_view(page->first).substr(stem.size());
      if (rest.starts_with("f_") || rest.starts_with("n_")) rest.remove_prefix(2);
      if (rest.size() < 2 || (rest[0] != 'm' && rest[0] != 'd') || rest[1] < '0' || rest[1] > '9') continue;
      // One that has gone from the disk is made again, with the page that links to it.
      if (!OnDisk(page->first)) {
        written.erase(name);
        return false;
      }
      pages.push_back(page);
    }
    for (const auto& page : pages) {
      written.insert(page->first);
      prints[page->first] = page->second;
    }
    return true;
  }

  void Drop() {
    for (const auto& [fresh, target] : replacements) RemoveTree(fresh);
    replacements.clear();
  }

  // A writer of the same site that has written nothing yet: a worker's own.
  SiteWriter Blank() const {
    SiteWriter blank{dir, indexHref, words, like, shownIndex, ours, onDisk, build, building, {}, {}, rows, {}};
    return blank;
  }

  // What another writer of the site wrote, in this one's set; the other holds none of it after.
  void Take(SiteWriter& other) {
    written.merge(other.written);
    prints.merge(other.prints);
    replacements.insert(replacements.end(), other.replacements.begin(), other.replacements.end());
    other.written.clear();
    other.prints.clear();
    other.replacements.clear();
  }

  // A page of the directory: its title, a line of links back, its body.
  void WritePage(const std::string& name, const Html& title, const Html& back, const std::string& body) {
    std::string page = PageOpen(title + Html::Markup(" \u2013 ") + Html::Word(words.pageTitle), words, {});
    page.reserve(page.size() + body.size() + 512);
    page += (Html::Markup("<header>\n<nav>") + HtmlLink(indexHref, Html::Word(words.indexPage)) + back +
             Html::Markup("</nav>\n<h1>") + title + Html::Markup("</h1>\n</header>\n<main>\n"))
                .str();
    page += body;
    page += "</main>\n";
    Write(name, page);
  }
};

// The pages of a link that a worker made: taken into the night's set in the
// link's turn; the new files of pages that never are (a night that failed on
// another link's page) go with it.
struct MadePages {
  std::unique_ptr<SiteWriter> pages;
  explicit MadePages(SiteWriter&& made) : pages(std::make_unique<SiteWriter>(std::move(made))) {}
  MadePages(MadePages&&) = default;
  MadePages& operator=(MadePages&& other) {
    DropPages();
    pages = std::move(other.pages);
    return *this;
  }
  ~MadePages() { DropPages(); }
  void DropPages() {
    try {
      if (pages) pages->Drop();
    } catch (...) {
      // the night is failing already; the next one removes what is left
    }
  }
};

// Pads month and day, so that names sort by date: day 5 of March 2026 ends in _d2026-03-05.html.
std::string DayPageName(std::string_view stem, const CivilDate& day) {
  return std::string(stem) + "_d" + std::to_string(day.year) + "-" + TwoDigits(day.month) + "-" + TwoDigits(day.day) +
         ".html";
}

// A table of rows by day, whole when it has at most `mostRows`, else one page
// per month (and per day of a month longer than kMostRowsOfAPage) with the list
// of them in its place. `counts` holds the rows of each day of the window from
// its first day; `render` gives the table of the days from..to (days since
// 1970), and `inputs` adds what their rows are made of to a fingerprint: a month
// or day page made of the same as the night before is not made again.
struct DatedTable {
  std::string stem;  ///< the stem of the month and day pages
  Html title;        ///< the title of the month and day pages
  Html back;         ///< the back links of those pages, from the index on
  Html note;         ///< stands above each table
  std::size_t mostRows = kMostRowsOfAPage;
};

using RowInputs = std::function<void(Fingerprint&, long long, long long)>;

Html WriteDatedTable(SiteWriter& site, const DatedTable& table, long long firstDay,
                     const std::vector<std::size_t>& counts, const std::function<Html(long long, long long)>& render,
                     const RowInputs& inputs) {
  std::size_t total = 0;
  for (std::size_t count : counts) total += count;
  long long lastDay = firstDay + static_cast<long long>(counts.size()) - 1;
  if (total <= table.mostRows) return table.note + ScrollHtml(render(firstDay, lastDay));
  // A page of the days from..to, unless the one on the disk was made of the same.
  auto writeDays = [&](const std::string& name, const Html& title, const Html& back, long long from, long long to) {
    Fingerprint print;
    for (const Html* part : {&title, &back, &table.note}) print.Add(part->str());
    inputs(print, from, to);
    if (!site.Keeps(name, print)) site.WritePage(name, title, back, (table.note + ScrollHtml(render(from, to))).str());
  };
  const PageWords& words = site.words;
  // An item of a list of months or days: its page and its count of rows.
  auto item = [&](const std::string& page, const std::string& name, std::size_t rows) {
    return Html::Markup("<li>") + HtmlLink(page, Html::Utf8(name)) + Html::Markup(" (") +
           Html::Utf8(GroupedNumber(static_cast<long long>(rows), words)) + Html::Markup(" ") + Html::Word(words.rows) +
           Html::Markup(")</li>\n");
  };
  Html list = Html::Markup("<h3>") + Html::Word(words.months) + Html::Markup("</h3>\n<ul class=\"months\">\n");
  for (std::size_t begin = 0; begin < counts.size();) {
    CivilDate first = CivilFromDays(firstDay + static_cast<long long>(begin));
    std::size_t end = begin;
    std::size_t rows = 0;
    while (end < counts.size() && CivilFromDays(firstDay + static_cast<long long>(end)).month == first.month) {
      rows += counts[end];
      ++end;
    }
    if (rows == 0) {
      begin = end;
      continue;
    }
    std::string month = PageMonth(first.year, first.month, words);
    std::string name = MonthPageName(table.stem, first.year, first.month);
    long long from = firstDay + static_cast<long long>(begin);
    long long to = firstDay + static_cast<long long>(end) - 1;
    const Html monthTitle = table.title + Html::Markup(", ") + Html::Utf8(month);
    Html monthBack = table.back + Html::Markup(" \u203a ") + HtmlLink(name, Html::Utf8(month));
    if (rows <= kMostRowsOfAPage) {
      writeDays(name, monthTitle, table.back, from, to);
    } else {
      Html body = Html::Markup("<ul class=\"months\">\n");
      for (long long day = from; day <= to; ++day) {
        std::size_t dayRows = counts[static_cast<std::size_t>(day - firstDay)];
        if (dayRows == 0) continue;
        std::string dayName = DayPageName(table.stem, CivilFromDays(day));
        std::string date = PageDate(CivilFromDays(day), words);
        writeDays(dayName, table.title + Html::Markup(", ") + Html::Utf8(date), monthBack, day, day);
        body += item(dayName, date, dayRows);
      }
      body += Html::Markup("</ul>\n");
      site.WritePage(name, monthTitle, table.back, body.str());
    }
    list += item(name, month, rows);
    begin = end;
  }
  return list + Html::Markup("</ul>\n");
}

// Calls or file rows by the day of the window they fall on, from its first day,
// held in one list: a link's page groups its rows by the days of a whole year.
struct ByDay {
  long long firstDay = 0;
  std::vector<std::size_t> starts;  ///< by day of the window: where its items begin; one more for the end
  std::vector<std::size_t> items;   ///< the items day by day, each day's in the order given

  // Groups the items by their days (days since 1970), a day outside the window taken as its nearest.
  ByDay(long long first, long long days, const std::vector<std::size_t>& all, const std::vector<long long>& dayOf)
      : firstDay(first), starts(static_cast<std::size_t>(std::max(1LL, days)) + 1, 0), items(all.size()) {
    std::vector<std::size_t> slot(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
      slot[i] = static_cast<std::size_t>(std::clamp(dayOf[i] - first, 0LL, std::max(1LL, days) - 1));
      ++starts[slot[i] + 1];
    }
    for (std::size_t day = 1; day < starts.size(); ++day) starts[day] += starts[day - 1];
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (std::size_t i = 0; i < all.size(); ++i) items[next[slot[i]]++] = all[i];
  }
  std::vector<std::size_t> Counts() const {
    std::vector<std::size_t> counts(starts.size() - 1);
    for (std::size_t day = 0; day < counts.size(); ++day) counts[day] = starts[day + 1] - starts[day];
    return counts;
  }
  std::vector<std::size_t> Between(long long from, long long to) const {
    const auto begin = items.begin() + static_cast<std::ptrdiff_t>(starts[static_cast<std::size_t>(from - firstDay)]);
    const auto end = items.begin() + static_cast<std::ptrdiff_t>(starts[static_cast<std::size_t>(to - firstDay) + 1]);
    return {begin, end};
  }
};

ByDay CallsByDay(const SiteIndex& index, const std::vector<std::size_t>& calls, long long firstDay, long long days) {
  std::vector<long long> dayOf(calls.size());
  for (std::size_t i = 0; i < calls.size(); ++i) dayOf[i] = index.callDays[calls[i]];
  return ByDay(firstDay, days, calls, dayOf);
}

// The numbers 0, 1, 2 and so on, in model order, for a report that covers the calls of all links.
std::vector<std::size_t> AllCalls(const WindowModel& model) {
  std::vector<std::size_t> calls(model.calls.size());
  for (std::size_t i = 0; i < calls.size(); ++i) calls[i] = i;
  return calls;
}

// The file rows of the links given, by day; an item is the link's index times a
// stride plus the row's, so that a day's items stay in link order.
struct FileItems {
  ByDay byDay;
  // Greater than any row index that is packed with it, and at least 1, so the division in
  // EntriesOf is defined even without rows.
  std::size_t stride = 1;
};

FileItems FilesByDay(const PageLinks& links, const std::vector<std::vector<long long>>& fileDays,
                     const std::vector<std::size_t>& linkList, long long firstDay, long long days) {
  std::size_t stride = 1;
  for (std::size_t k : linkList) stride = std::max(stride, links.model.links[k].transfers.rows.size());
  std::vector<std::size_t> items;
  std::vector<long long> dayOf;
  for (std::size_t k : linkList) {
    const auto& rows = links.model.links[k].transfers.rows;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      items.push_back(k * stride + r);
      dayOf.push_back(fileDays[k][r]);
    }
  }
  return {ByDay(firstDay, days, items, dayOf), stride};
}

// Undoes the packing of FilesByDay: with a stride of 50, item 157 is link 157 / 50 = 3 and row 157
// % 50 = 7. The items must come from the same FileItems, as another stride would give other rows.
std::vector<FileEntry> EntriesOf(const FileItems& files, const std::vector<std::size_t>& items) {
  std::vector<FileEntry> entries;
  entries.reserve(items.size());
  for (std::size_t item : items) entries.push_back({item / files.stride, item % files.stride});
  return entries;
}

RowPrints PrintRows(const WindowModel& model, const SiteIndex& site) {
  const std::size_t textCount = model.texts.starts.empty() ? 0 : model.texts.starts.size() - 1;
  std::vector<std::uint64_t> texts(textCount, 0);
  auto text = [&](TextId id) {
    if (id >= texts.size()) return std::uint64_t{0};
    if (texts[id] == 0) {
      Fingerprint print;
      print.Add(model.Text(id));
      texts[id] = print.value | 1;
    }
    return texts[id];
  };
  RowPrints prints;
  prints.links.reserve(model.links.size());
  for (std::size_t k = 0; k < model.links.size(); ++k) {
    Fingerprint print;
    print.Add(model.links[k].address);
    print.Add(site.linkPages[k]);
    prints.links.push_back(print.value);
  }
  prints.calls.resize(model.calls.size());
  for (std::size_t i = 0; i < prints.calls.size(); ++i) {
    const Call& call = model.calls[i];
    const RemoteTexts& remote = model.RemoteOf(call);
    Fingerprint print;
    for (TextId id : {call.address, remote.sysop, remote.phone, remote.protocol, call.startTime, call.endTime,
                      call.onlineTime, remote.mailer, remote.station, call.startDay, call.startClock}) {
      print.Add(static_cast<long long>(text(id)));
    }
    const std::size_t link = site.callLink[i];
    for (long long number :
         {call.bytesIn, call.bytesOut, static_cast<long long>(call.cps), static_cast<long long>(call.aborted),
          static_cast<long long>(call.direction), static_cast<long long>(call.ProtectedMark()),
          static_cast<long long>(call.closed), site.callDays[i],
          static_cast<long long>(link < prints.links.size() ? prints.links[link] : 0)}) {
      print.Add(number);
    }
    prints.calls[i] = print.value;
  }
  // Each link's calls, in one pass over the calls in their order.
  const long long reportDay = DaysFromCivil(site.endDay);
  std::vector<Fingerprint> linkCalls(model.links.size());
  prints.callSpans.assign(model.links.size(), {std::numeric_limits<long long>::max(), 0});
  for (std::size_t i = 0; i < model.calls.size(); ++i) {
    const std::size_t link = site.callLink[i];
    if (link >= model.links.size()) continue;
    linkCalls[link].Add(static_cast<long long>(prints.calls[i]));
    auto& [first, last] = prints.callSpans[link];
    first = std::min(first, site.callDays[i]);
    last = std::max(last, site.callDays[i]);
  }
  prints.months.resize(model.links.size());
  for (std::size_t k = 0; k < model.links.size(); ++k) {
    prints.linkCalls.push_back(linkCalls[k].value);
    auto& [first, last] = prints.callSpans[k];
    if (first > last) first = last = reportDay;
    const CivilDate from = CivilFromDays(first), to = CivilFromDays(last);
    for (int year = from.year, month = from.month; year < to.year || (year == to.year && month <= to.month);) {
      prints.months[k].push_back({year, month, 1, 0, 0, 0, 0});
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
  for (std::size_t i = 0; i < model.calls.size(); ++i) {
    const std::size_t link = site.callLink[i];
    if (link >= model.links.size()) continue;
    const CivilDate from = CivilFromDays(prints.callSpans[link].first), day = CivilFromDays(site.callDays[i]);
    PeriodTotals& bar =
        prints.months[link][static_cast<std::size_t>((day.year - from.year) * 12 + day.month - from.month)];
    bar.bytesIn = HeldSum(bar.bytesIn, model.calls[i].bytesIn);
    bar.bytesOut = HeldSum(bar.bytesOut, model.calls[i].bytesOut);
  }
  // A row's day from its stamp, looked up once for each stamp.
  std::vector<long long> days(textCount, std::numeric_limits<long long>::min());
  prints.files.resize(model.links.size());
  prints.fileDays.resize(model.links.size());
  for (std::size_t k = 0; k < model.links.size(); ++k) {
    const std::vector<FileRow>& rows = model.links[k].transfers.rows;
    prints.files[k].reserve(rows.size());
    prints.fileDays[k].reserve(rows.size());
    for (const FileRow& row : rows) {
      long long day = row.day < days.size() ? days[row.day] : std::numeric_limits<long long>::min();
      if (day == std::numeric_limits<long long>::min()) {
        day = StampDay(site, model.Text(row.day));
        if (row.day < days.size()) days[row.day] = day;
      }
      Fingerprint print;
      print.Add(std::string_view(row.name.data(), row.name.size()));
      print.Add(std::string_view(row.rate.data(), row.rate.size()));
      for (long long number :
           {static_cast<long long>(text(row.day)), static_cast<long long>(text(row.time)),
            static_cast<long long>(row.wholeName == TextPool::kAbsent ? 0 : text(row.wholeName)),
            static_cast<long long>(row.direction), row.size, day, static_cast<long long>(prints.links[k])}) {
        print.Add(number);
      }
      prints.files[k].push_back(print.value);
      prints.fileDays[k].push_back(day);
    }
  }
  return prints;
}

// What the history rows of the calls are made of.
void AddCallInputs(Fingerprint& print, const RowPrints& rows, const std::vector<std::size_t>& calls) {
  for (std::size_t i : calls) print.Add(static_cast<long long>(rows.calls[i]));
}

// What the files list's rows are made of: each row's or mail sum's fields, its day, its link and the link's page.
void AddFileInputs(Fingerprint& print, const RowPrints& rows, const PageLinks& links,
                   const std::vector<FileEntry>& entries) {
  for (const FileEntry& entry : entries) {
    if (entry.row < FileEntry::kMail) {
      print.Add(static_cast<long long>(rows.files[entry.link][entry.row]));
      continue;
    }
    const MailSum& sum = links.model.links[entry.link].transfers.mail[entry.row - FileEntry::kMail];
    for (long long number : {static_cast<long long>(rows.links[entry.link]),
                             static_cast<long long>(entry.row - FileEntry::kMail), sum.bytes, sum.seconds})
      print.Add(number);
  }
}

// What the failed calls' rows are made of: each row's fields and its day. (An
// address's page is named from the address, and differs only for two
// addresses that differ in case alone.)
void AddFailedInputs(Fingerprint& print, const PageLinks& links, const std::vector<std::size_t>& rows) {
  for (std::size_t i : rows) {
    const FailedCallsRow& row = links.model.failed.rows[i];
    const FailedCallCounts& c = row.counts;
    for (std::string_view text :
         {std::string_view(row.address), std::string_view(row.day), std::string_view(row.lastGoodCall)}) {
      print.Add(text);
    }
    for (long long number : {row.dayKey, FailedRowDay(links.site, links.model, row), c.dials, c.busy, c.noAnswer,
                             c.noCarrier, c.noDialTone, c.other, c.aborted}) {
      print.Add(number);
    }
  }
}

// Every file row and mail sum of the links given, in the files list's order.
std::vector<FileEntry> AllFileEntries(const WindowModel& model, const std::vector<std::size_t>& linkList, bool files,
                                      bool mail) {
  std::vector<FileEntry> entries;
  for (std::size_t k : linkList) {
    const Link& link = model.links[k];
    if (files) {
      for (std::size_t r = 0; r < link.transfers.rows.size(); ++r) entries.push_back({k, r});
    }
    if (mail) {
      for (std::size_t kind = 0; kind < 3; ++kind) {
        // Mail has no row of its own: the entry carries kMail plus the kind in place of a row
        // index. A kind without bytes is left out.
        if (link.transfers.mail[kind].bytes > 0) entries.push_back({k, FileEntry::kMail + kind});
      }
    }
  }
  return entries;
}

// The days of the report window as day numbers, in the form that ByDay and WriteDatedTable count
// in.
struct Window {
  long long firstDay = 0;
  long long days = 0;
};

// The files list of the links given: whole when it has at most the table's
// most rows, else the mail sums in its place and the files by month on pages of their own.
Html DatedFiles(SiteWriter& site, const PageLinks& links, const std::vector<std::size_t>& linkList,
                const DatedTable& table, const Window& window, bool withAddress) {
  const WindowModel& model = links.model;
  std::size_t rows = 0;
  for (std::size_t k : linkList) rows += FileRowsOf(model.links[k]);
  if (rows <= table.mostRows) {
    return ScrollHtml(FilesTable(links, AllFileEntries(model, linkList, true, true), withAddress));
  }
  FileItems files = FilesByDay(links, site.rows->fileDays, linkList, window.firstDay, window.days);
  Html body = ScrollHtml(FilesTable(links, AllFileEntries(model, linkList, false, true), withAddress));
  body += WriteDatedTable(
      site, table, window.firstDay, files.byDay.Counts(),
      [&](long long from, long long to) {
        return FilesTable(links, EntriesOf(files, files.byDay.Between(from, to)), withAddress);
      },
      [&](Fingerprint& print, long long from, long long to) {
        AddFileInputs(print, *site.rows, links, EntriesOf(files, files.byDay.Between(from, to)));
      });
  return body;
}

// The call history of the calls given, by day of the window, as WriteDatedTable puts it.
Html DatedCalls(SiteWriter& site, const PageLinks& links, const std::vector<std::size_t>& calls,
                const DatedTable& table, const Window& window, bool withAddress) {
  ByDay byDay = CallsByDay(links.site, calls, window.firstDay, window.days);
  return WriteDatedTable(
      site, table, window.firstDay, byDay.Counts(),
      [&](long long from, long long to) { return HistoryTable(links, byDay.Between(from, to), withAddress); },
      [&](Fingerprint& print, long long from, long long to) {
        AddCallInputs(print, *site.rows, byDay.Between(from, to));
      });
}

// Report 8's rows given (a link's, or all of them): whole when they are at
// most the table's most rows, else by the month of their days on pages of
// their own, under their sums on a link's page.
Html DatedFailedCalls(SiteWriter& site, const PageLinks& links, const std::vector<std::size_t>& rows,
                      const DatedTable& table, const Window& window, std::optional<std::size_t> link) {
  if (rows.size() <= table.mostRows) return ScrollHtml(FailedCallsTable(links, rows, link));
  std::vector<long long> dayOf(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    dayOf[i] = FailedRowDay(links.site, links.model, links.model.failed.rows[rows[i]]);
  const ByDay byDay(window.firstDay, window.days, rows, dayOf);
  Html body = link ? ScrollHtml(FailedCallsSums(links, *link)) : Html();
  return body + WriteDatedTable(
                    site, table, window.firstDay, byDay.Counts(),
                    [&](long long from, long long to) {
                      // By address, then by day, as the report orders them.
                      std::vector<std::size_t> shown = byDay.Between(from, to);
                      std::sort(shown.begin(), shown.end());
                      return FailedCallsTable(links, shown, link);
                    },
                    [&](Fingerprint& print, long long from, long long to) {
                      AddFailedInputs(print, links, byDay.Between(from, to));
                    });
}

// What a link's page is made of, its month and day pages too: its calls, its
// files and mail, its totals and failed calls, the window's length and the
// day of the run (a chart that ends on it marks the day not over). A link's page
// shows nothing else; what it comes to show goes in here too, or a page may stay
// as it was when it changed.
Fingerprint LinkPageInputs(const SiteWriter& site, const PageLinks& links, std::size_t k, const Window& window,
                           const CivilDate& today, bool showFailedCalls) {
  const WindowModel& model = links.model;
  const Link& link = model.links[k];
  Fingerprint print;
  print.Add(link.address);
  const LinkTotals& t = link.totals;
  // The day of the run shows only as the mark of a chart that ends on it.
  const bool endsToday = site.rows->callSpans[k].second == DaysFromCivil(today);
  for (long long number : {t.calls, t.sessions, t.outgoing, t.incoming, t.aborted, t.bytesIn, t.bytesOut,
                           t.incomingSeconds, t.outgoingSeconds, t.cps, window.days, static_cast<long long>(endsToday),
                           static_cast<long long>(showFailedCalls), static_cast<long long>(link.transfers.logged)}) {
    print.Add(number);
  }
  print.Add(static_cast<long long>(site.rows->linkCalls[k]));
  AddFileInputs(print, *site.rows, links, AllFileEntries(model, {k}, true, true));
  std::vector<std::size_t> failed;
  for (std::size_t row = links.site.failedRows[k].first; row < links.site.failedRows[k].second; ++row)
    failed.push_back(row);
  AddFailedInputs(print, links, failed);
  return print;
}

std::string LinkPageBody(SiteWriter& site, const PageLinks& links, std::size_t k, const Window& window,
                         const CivilDate& today, bool showFailedCalls) {
  const WindowModel& model = links.model;
  const PageWords& w = links.words;
  const Link& link = model.links[k];
  const RemoteTexts& first = model.RemoteOf(FirstCallOf(model, link));
  Html info = Html::Markup("<dl class=\"info\">\n");
  for (auto [label, text] : {std::pair{w.sysop, first.sysop}, std::pair{w.phone, first.phone},
                             std::pair{w.station, first.station}, std::pair{w.mailer, first.mailer}}) {
    info += Html::Markup("<dt>") + Html::Word(label) + Html::Markup("</dt><dd>") +
            Html::Log(TrimBlanks(model.Text(text))) + Html::Markup("</dd>\n");
  }
  std::string body = (info + Html::Markup("</dl>\n")).str();
  body += CallTotalsList(link.totals, w, std::nullopt,
                         Total{w.cps, Html::Utf8(std::to_string(std::min(link.totals.cps, 9999LL)))})
              .str();

  // Its traffic over the days from its first call of the window to its last,
  // so that a night on which the link did not call leaves its page as it was:
  // by day over a short span, else by month, so that a night's calls change the
  // bar of their month and a closed month's bar stays as it was.
  const std::vector<std::size_t>& calls = links.site.linkCalls[k];
  const auto [firstCall, lastCall] = site.rows->callSpans[k];
  const long long span = std::min(window.days, lastCall - firstCall + 1);
  Html chart;
  if (span > kMostDailyBars) {
    const std::vector<PeriodTotals>& months = site.rows->months[k];
    chart = PeriodChart(SitePeriods(months), w, "link-traffic", w.linkTraffic);
  } else {
    const CivilDate endDay = CivilFromDays(lastCall);
    std::vector<DayTraffic> traffic = TrafficSlots(span, endDay, today);
    for (std::size_t i : calls) {
      long long back = DaysFromCivil(endDay) - links.site.callDays[i];
      std::size_t slot = SlotOfDaysBack(back, span);
      if (back < 0 || slot >= traffic.size()) continue;
      DayTraffic& bar = traffic[traffic.size() - 1 - slot];
      bar.bytesIn = HeldSum(bar.bytesIn, model.calls[i].bytesIn);
      bar.bytesOut = HeldSum(bar.bytesOut, model.calls[i].bytesOut);
    }
    chart = TrafficChartOf(traffic, false, !calls.empty(), "link-traffic", w.linkTraffic, w);
  }
  body += (Html::Markup("<div class=\"charts\">\n") + ChartFigure(chart, w) + Html::Markup("</div>\n")).str();

  std::string pageStem(Mid(links.site.linkPages[k], 1, links.site.linkPages[k].size() - 5));
  const Html title = LinkTitle(link.address, w);
  const Html back = Html::Markup(" \u203a ") + HtmlLink(links.site.linkPages[k], title);
  body += (Html::Markup("<h2 id=\"calls\">") + Html::Word(w.calls) + Html::Markup("</h2>\n")).str();
  const DatedTable callPages{
      pageStem, title + Html::Markup(", ") + Html::Word(w.calls), back, {}, kMostRowsOfALinkPage};
  body += DatedCalls(site, links, calls, callPages, window, false).str();
  body += (Html::Markup("<h2 id=\"files\">") + Html::Word(w.files) + Html::Markup("</h2>\n")).str();
  const DatedTable filePages{
      pageStem + "_f", title + Html::Markup(", ") + Html::Word(w.files), back, {}, kMostRowsOfALinkPage};
  body += DatedFiles(site, links, {k}, filePages, window, false).str();
  // The link's failed calls, when the site shows that report and the link has any.
  const auto [firstFailed, lastFailed] = links.site.failedRows[k];
  if (showFailedCalls && firstFailed != lastFailed) {
    body += (Html::Markup("<h2 id=\"failed-calls\">") + Html::Utf8(ReportTitle(kFailedCallsReport, w)) +
             Html::Markup("</h2>\n"))
                .str();
    std::vector<std::size_t> failed(lastFailed - firstFailed);
    for (std::size_t i = 0; i < failed.size(); ++i) failed[i] = firstFailed + i;
    const DatedTable failedPages{pageStem + "_n",
                                 title + Html::Markup(", ") + Html::Utf8(ReportTitle(kFailedCallsReport, w)),
                                 back,
                                 {},
                                 kMostRowsOfALinkPage};
    body += DatedFailedCalls(site, links, failed, failedPages, window, k).str();
  }
  return body;
}

// The failed calls' own page: whole when short, else by the month of their days.
Html FailedCallsBody(SiteWriter& site, const PageLinks& links, const Window& window) {
  const Html title = Html::Utf8(ReportTitle(kFailedCallsReport, links.words));
  const Html back = Html::Markup(" \u203a ") + HtmlLink(ReportPageName(kFailedCallsReport), title);
  std::vector<std::size_t> all(links.model.failed.rows.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  return DatedFailedCalls(site, links, all, {"report-" + std::to_string(kFailedCallsReport), title, back, {}}, window,
                          std::nullopt);
}

// A long report's own page: the history by day, the files list by the day of its files.
Html LongReportBody(SiteWriter& site, int report, const PageLinks& links, const Window& window) {
  const WindowModel& model = links.model;
  std::string stem = "report-" + std::to_string(report);
  const Html title = Html::Utf8(ReportTitle(report, links.words));
  const Html back = Html::Markup(" \u203a ") + HtmlLink(ReportPageName(report), title);
  if (ReportOf(report).growth == Growth::kRowPerCall) {
    return DatedCalls(site, links, AllCalls(model), {stem, title, back, {}}, window, true);
  }
  std::vector<std::size_t> all(model.links.size());
  for (std::size_t k = 0; k < all.size(); ++k) all[k] = k;
  return DatedFiles(site, links, all, {stem, title, back, {}}, window, true);
}

// The rows that a report's table would put on the index: a row per link, one
// per link and day for the failed calls, and the few of the top tens.
std::size_t IndexRowsOf(const ReportRow& row, const WindowModel& model) {
  if (row.number == kFailedCallsReport) return model.failed.rows.size();
  return row.rowPerLink ? model.links.size() : 0;
}

// The rows of a report's own page, as its card on the index counts them; none for the four top tens.
std::optional<std::size_t> PageRowsOf(const ReportRow& row, const WindowModel& model) {
  if (row.growth == Growth::kRowPerCall) return model.calls.size();
  if (row.growth == Growth::kRowPerFile) {
    std::size_t rows = 0;
    for (const Link& link : model.links) rows += FileRowsOf(link);
    return rows;
  }
  if (row.number == kFailedCallsReport || row.rowPerLink) return IndexRowsOf(row, model);
  return std::nullopt;
}

// A node of many links lists them on a page of their own.
bool LinksOnAPage(const WindowModel& model) { return model.links.size() > kMostRowsOfTheIndex; }

std::string IndexPage(const WindowModel& model, const RunSettings& run, const SiteOptions& options,
                      const PageWords& words, SiteIndex& index, const std::string& dirHref,
                      std::vector<int>& pageReports) {
  WebFigures figures = GatherWebFigures(model, run, options.today);
  for (LinkTraffic& link : figures.topLinks) link.page = dirHref + index.linkPages[link.link];
  PageLinks links{model, index, words, dirHref};
  SiteHead head{Html::Text(options.title), options.made, {}};
  head.contents.push_back({"", "totals", Html::Word(words.window)});
  head.contents.push_back({"", "charts", Html::Word(words.charts)});
  if (options.history) head.contents.push_back({"", "history", Html::Word(words.history)});
  Html reports;
  // The reports on pages of their own are one card of links, each with its rows, before the tables.
  Html onPages;
  for (const ReportRow& row : Reports()) {
    const int report = row.number;
    ReportPlace place = options.reports[static_cast<std::size_t>(report)];
    if (place == ReportPlace::kNone) continue;
    std::string id = "report-" + std::to_string(report);
    const Html title = Html::Utf8(ReportTitle(report, words));
    if (place == ReportPlace::kIndexWhenShort) {
      place = IndexRowsOf(row, model) <= kMostRowsOfTheIndex ? ReportPlace::kIndex : ReportPlace::kPage;
    }
    if (place == ReportPlace::kIndex && !row.GrowsWithEveryCall()) {
      head.contents.push_back({"", id, title});
      reports += Html::Markup("<section class=\"report\" id=\"") + Html::Utf8(id) + Html::Markup("\">\n<h3>") + title +
                 Html::Markup("</h3>\n") + row.html(links) + Html::Markup("</section>\n");
      continue;
    }
    pageReports.push_back(report);
    head.contents.push_back({dirHref + ReportPageName(report), "", title});
    onPages += Html::Markup("<li id=\"") + Html::Utf8(id) + Html::Markup("\">") +
               HtmlLink(dirHref + ReportPageName(report), title);
    if (std::optional<std::size_t> rows = PageRowsOf(row, model)) {
      onPages += Html::Markup(" (") + Html::Utf8(GroupedNumber(static_cast<long long>(*rows), words)) +
                 Html::Markup(" ") + Html::Word(words.rows) + Html::Markup(")");
    }
    onPages += Html::Markup("</li>\n");
  }
  if (!onPages.str().empty()) {
    reports = Html::Markup("<section class=\"report\" id=\"pages\">\n<h3>") + Html::Word(words.ownPages) +
              Html::Markup("</h3>\n<ul>\n") + onPages + Html::Markup("</ul>\n</section>\n") + reports;
  }
  if (!model.links.empty()) head.contents.push_back({"", "links", Html::Word(words.links)});
  std::string page = WebPageHead(figures, head, words);
  if (options.history) page += HistorySection(*options.history, words);
  if (!reports.str().empty()) {
    page += (Html::Markup("<h2 id=\"reports\">") + Html::Word(words.reports) + Html::Markup("</h2>\n") + reports).str();
  }
  if (!model.links.empty()) {
    page += (Html::Markup("<h2 id=\"links\">") + Html::Word(words.links) + Html::Markup("</h2>\n")).str();
    if (LinksOnAPage(model)) {
      page += (Html::Markup("<p>") + HtmlLink(dirHref + std::string(kLinksPage), Html::Word(words.everyLink)) +
               Html::Markup(" (") + Html::Utf8(GroupedNumber(static_cast<long long>(model.links.size()), words)) +
               Html::Markup(")</p>\n"))
                  .str();
    } else {
      page += LinkList(links).str();
    }
  }
  return page + "</main>\n";
}

// Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
// returned.
std::string LastComponent(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// Keeps the slash at the end, so that a name can be appended directly; a bare file name gives an
// empty string.
std::string ParentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// Cuts the extension off: "www/index.html" gives "www/index". A name without one, or with its only
// dot in front, gets ".d" added instead, so "index" gives "index.d" and the directory never has
// the index's own path. Dots in parent directories do not count.
std::string SiteDirectoryOf(const std::string& indexPath) {
  std::string name = LastComponent(indexPath);
  std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return indexPath + ".d";
  return indexPath.substr(0, indexPath.size() - (name.size() - dot));
}

std::string SiteDirectoryOfIndex(const std::string& indexName) {
  return SiteDirectoryOf(LinkTarget(HostName(indexName)));
}

SiteFiles FilesOfTheSite(const std::string& dir) {
  SiteFiles ours;
  const std::string list = dir + "/" + std::string(kSiteFiles);
  if (KindOf(list) == EntryKind::kFile) {
    const std::string bytes = BytesOf(list);
    for (std::string_view line : SplitLines(bytes)) {
      if (line.empty() || line.front() == '#') continue;
      const std::size_t tab = line.find('\t');
      ours.emplace(line.substr(0, tab), tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1));
    }
    return ours;
  }
  // A site of the time before the list held only Quilo's own pages and style sheet.
  for (const std::string& name : EntriesOf(dir)) {
    if ((name == kStyleFile || name.ends_with(".html")) && KindOf(dir + "/" + name) == EntryKind::kFile)
      ours.emplace(name, "");
  }
  return ours;
}

std::string SiteTargetProblem(const std::string& indexName) {
  // The site is Quilo's own: its missing directory is made, one level deep, so
  // that a misspelt path further up is named rather than made.
  std::string problem = WhyNotWritable(indexName, true);
  if (!problem.empty()) return problem;
  const std::string indexPath = LinkTarget(HostName(indexName));
  if (KindOf(indexPath) == EntryKind::kOther) return "it is not a regular file: name a file";
  const std::string dir = SiteDirectoryOf(indexPath);
  EntryKind kind = KindOf(dir);
  if (kind == EntryKind::kNone) return {};
  if (kind != EntryKind::kDirectory) {
    return dir + ", where the site's directory goes, is not a directory: move it away or name another page";
  }
  auto holds = [&dir](std::string_view name) { return KindOf(dir + "/" + std::string(name)) != EntryKind::kNone; };
  if (!holds(kStyleFile) && !holds(kSiteFiles) && HoldsEntries(dir)) {
    return "the directory " + dir + " is not a site made by Quilo: move it away or name another page";
  }
  return {};
}

void CheckSiteTarget(const std::string& indexName) {
  const std::string problem = SiteTargetProblem(indexName);
  if (!problem.empty()) throw HostError("Cannot write the web site", ShownName(indexName), problem);
}

void WriteWebSite(const WindowModel& model, const RunSettings& run, const std::string& indexName,
                  const SiteOptions& options, const PageWords& words, StagedOutputs* staged) {
  if (staged == nullptr) {
    StagedOutputs own;
    WriteWebSite(model, run, indexName, options, words, &own);
    own.PutInPlace();
    return;
  }
  CheckSiteTarget(indexName);
  if (const std::string made = DirectoryToMake(indexName); !made.empty()) {
    try {
      MakeDirectory(made);
    } catch (const HostError&) {
      // Another run on the same site may have made it a moment before.
      if (KindOf(made) != EntryKind::kDirectory) throw;
    }
  }
  // The site goes beside the file that the index page's name leads to.
  const std::string indexPath = LinkTarget(HostName(indexName));
  const std::string dir = SiteDirectoryOf(indexPath);
  const std::string dirName = LastComponent(dir);
  // What runs that were stopped half-way left: this run's pages beside their
  // places, and whole directories of the time when the site was written anew.
  RemoveLeftoversBeside(ParentOf(dir), dirName);
  RemoveLeftoversBeside(ParentOf(indexPath), LastComponent(indexPath));
  // A site made from nothing is written in a directory of this run's own beside
  // its place, each page under its own name, and the directory takes its place
  // whole with the night's other outputs: no page needs a name of its own while
  // it is written, nor a rename of its own.
  const bool made = KindOf(dir) == EntryKind::kNone;
  std::vector<std::string> onDisk;
  if (made) {
    MakeDirectoryLike(NewEntryBeside(ParentOf(dir), dirName), indexPath);
  } else {
    onDisk = FilesIn(dir);
    RemoveReplacementLeftovers(dir, onDisk);
  }
  const SiteFiles ours = made ? SiteFiles{} : FilesOfTheSite(dir);
  SiteWriter site{dir,
                  "../" + LastComponent(indexPath),
                  words,
                  indexPath,
                  ShownName(indexName),
                  ours,
                  onDisk,
                  ProgramBuild() + "\n" + indexPath + "\n" + std::string(words.htmlLang.view()),
                  made ? NewEntryBeside(ParentOf(dir), dirName) : std::string(),
                  {},
                  {},
                  {},
                  {}};
  try {
    site.Write(std::string(kStyleFile), SiteStyle());
    std::set<std::string> reserved;
    for (const ReportRow& row : Reports()) reserved.insert(ReportPageName(row.number));
    reserved.insert(std::string(kLinksPage));
    reserved.insert(std::string(kCodesPage));
    SiteIndex index = IndexSite(model, LinkPageNames(model.links, reserved), run.endDay, run.reportWindow);
    Window window{run.days.first, run.days.count};

    site.rows = std::make_shared<const RowPrints>(PrintRows(model, index));
    std::vector<int> pageReports;
    std::string indexPage = IndexPage(model, run, options, words, index, dirName + "/", pageReports);

    PageLinks links{model, index, words, ""};
    const bool showFailedCalls = options.reports[kFailedCallsReport] != ReportPlace::kNone;
    // The links' pages are made and written side by side, each link's on one
    // thread, and taken into the night's set in the links' order.
    const SiteWriter blank = site.Blank();
    std::size_t nextLink = 0;
    WorkInOrder(
        options.workers, std::size_t{options.workers} + 2,
        [&]() -> std::optional<std::size_t> {
          if (nextLink == model.links.size()) return std::nullopt;
          return nextLink++;
        },
        [&](std::size_t k) {
          SiteWriter own = blank;
          try {
            // A link without a call on the days that changed keeps its pages as they are.
            if (!own.KeepsWithItsPages(index.linkPages[k],
                                       LinkPageInputs(own, links, k, window, options.today, showFailedCalls))) {
              own.WritePage(index.linkPages[k], LinkTitle(model.links[k].address, words), {},
                            LinkPageBody(own, links, k, window, options.today, showFailedCalls));
            }
          } catch (...) {
            own.Drop();
            throw;
          }
          return MadePages{std::move(own)};
        },
        [&](MadePages& part) { site.Take(*part.pages); });
    if (LinksOnAPage(model))
      site.WritePage(std::string(kLinksPage), Html::Word(words.links), {}, LinkList(links).str());
    // The legend of the codes, said once for the tables of calls: every link's page has one.
    bool callTables = !model.links.empty();
    for (int report : pageReports) {
      const ReportRow& row = ReportOf(report);
      callTables = callTables || row.growth == Growth::kRowPerCall;
      Html body = row.GrowsWithEveryCall()       ? LongReportBody(site, report, links, window)
                  : report == kFailedCallsReport ? FailedCallsBody(site, links, window)
                                                 : row.html(links);
      site.WritePage(ReportPageName(report), Html::Utf8(ReportTitle(report, words)), {}, body.str());
    }
    if (callTables)
      site.WritePage(std::string(kCodesPage), Html::Word(words.codesLegend), {}, SessionCodesNote().str());

    // The list of the site's files comes first: a night that ends half-way
    // leaves no page of its own that the next one takes for the sysop's. A page
    // that goes stays in it until the night after, and on the disk until the
    // new index page no longer links to it.
    std::vector<std::string> stale;
    for (const auto& [name, print] : ours) {
      if (site.written.count(name) == 0 && name != kSiteFiles && site.OnDisk(name)) stale.push_back(name);
    }
    std::string list = "# The files that Quilo wrote for this site; the others are left as they are.\n";
    std::set<std::string> listed = site.written;
    listed.insert(stale.begin(), stale.end());
    for (const std::string& name : listed) {
      const auto print = site.prints.find(name);
      list += name + (print == site.prints.end() ? std::string() : "\t" + print->second) + "\n";
    }
    const std::string listPath = dir + "/" + std::string(kSiteFiles);
    if (made) {
      WriteNewFile(site.building + "/" + std::string(kSiteFiles), list, indexPath, listPath);
      staged->AddStep([building = site.building, dir] { RenameEntry(building, dir, dir); },
                      [building = site.building] { RemoveTree(building); });
      site.building.clear();
    } else if (!HoldsBytes(listPath, list)) {
      site.replacements.emplace(site.replacements.begin(), WriteReplacement(listPath, list, indexPath, listPath),
                                LinkTarget(listPath));
    }
    for (auto& [fresh, target] : site.replacements) staged->AddFile(target, fresh, target);
    site.replacements.clear();
    TextWriter indexFile(indexName, staged);
    indexFile.Write(indexPage);
    indexFile.Close();
    staged->AddStep(
        [dir, stale] {
          for (const std::string& name : stale) RemoveTree(dir + "/" + name);
        },
        [] {});
  } catch (...) {
    site.Drop();
    if (!site.building.empty()) RemoveTree(site.building);
    throw;
  }
}

}  // namespace quilo

#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/model.hpp"
#include "reports/web/web_text.hpp"
#include "reports/web/web_words.hpp"
#include "text/dates.hpp"

namespace quilo {

// The reports as HTML tables, built from the model: every figure in full, every
// link's address a link to its page. Cells that stand for the log's texts are
// escaped; table rows leave out the end tags that HTML lets them leave out.

/// What the site's pages know of the window besides the model: each link's page,
/// each call's day and link.
struct SiteIndex {
  std::vector<std::string> linkPages;               ///< by link: the page's file name in the site's directory
  std::vector<long long> callDays;                  ///< by call: the day of its call-start line, as DaysFromCivil
  std::vector<std::size_t> callLink;                ///< by call: its link, or kNoLink
  std::vector<std::vector<std::size_t>> linkCalls;  ///< by link: its calls in log order
  CivilDate endDay;                                 ///< the report day
  std::unordered_map<std::string_view, long long> daysBack;  ///< DaysBackOfStamps of the window
  /// By link: its rows of the failed calls, [first, second) of the model's (which hold an address's rows together).
  std::vector<std::pair<std::size_t, std::size_t>> failedRows;
  static constexpr std::size_t kNoLink = ~std::size_t{0};
};

/// The days and links of the calls; `linkPages` is given.
SiteIndex IndexSite(const WindowModel& model, std::vector<std::string> linkPages, const CivilDate& endDay,
                    const TextList& reportWindow);

/// How a page refers to the site's pages: "index/" from the index page, "" from a page in the directory.
struct PageLinks {
  const WindowModel& model;
  const SiteIndex& site;
  const PageWords& words;
  std::string prefix;
  /// The address as a link to its link's page (escaped text alone when it has none).
  Html Address(std::string_view address, std::size_t link) const;
};

/// A byte count as a table cell: in full, with its digits grouped.
std::string BytesFigure(long long bytes, const PageWords& words);

/// A table in a box that scrolls sideways on a narrow screen.
Html ScrollHtml(const Html& table);

/// The columns of the history's table of months (or quarters), and of this window against the one before.
std::vector<HtmlColumn> PeriodColumns(const PageWords& words, bool byQuarter);
std::vector<HtmlColumn> WindowColumns(const PageWords& words);

/// The style sheet's rules that give the cells of every table of the site the looks of their columns.
Html SiteTablesStyle();

/// Report 1: the summary link statistics, one row per link, with the totals.
Html SummaryTable(const PageLinks& links);

/// Report 3: the kilobytes of each kind of file in and out per link, with the totals.
Html FileTypesTable(const PageLinks& links);

/// Report 8: the failed calls, a row per address and day, with their sums; only
/// the link's rows when one is given (a link's page).
Html FailedCallsTable(const PageLinks& links, std::optional<std::size_t> link = std::nullopt);

/// Report 8's rows given (indices into the model's, in their order), with their sums: a month's page
/// (of a link's own rows when one is given).
Html FailedCallsTable(const PageLinks& links, std::span<const std::size_t> rows,
                      std::optional<std::size_t> link = std::nullopt);

/// The sums of a link's rows of report 8 alone: its page when the rows are on pages by month.
Html FailedCallsSums(const PageLinks& links, std::size_t link);

/// The day of a row of report 8, as days since 1970.
long long FailedRowDay(const SiteIndex& site, const WindowModel& model, const FailedCallsRow& row);

/// Report 8 on the index or its page: every address's failed calls.
inline Html AllFailedCallsTable(const PageLinks& links) { return FailedCallsTable(links); }

/// Report 5: the four rankings of ten links.
Html TopTensTables(const PageLinks& links);

/// Report 6: each link's sysop and phone.
Html SysopTable(const PageLinks& links);

/// Report 7: each link's mailer.
Html MailerTable(const PageLinks& links);

/// The legend of the session codes, as the history report and the call browser have it.
Html SessionCodesNote();

/// The page of the site's directory that holds the legend, said once for every
/// table of calls: the head of their codes column leads to it.
inline constexpr std::string_view kCodesPage = "codes.html";

/// Report 2: one row per call given (indices into the model's calls), in their
/// order, with the address column unless `withAddress` is false (a link's page).
Html HistoryTable(const PageLinks& links, const std::vector<std::size_t>& calls, bool withAddress);

/// A row of the files list: a file row of a link, or one of its mail sums.
struct FileEntry {
  std::size_t link = 0;
  std::size_t row = 0;  ///< an index into the link's file rows, or kMail + the MailKind
  static constexpr std::size_t kMail = ~std::size_t{0} - 3;
};

/// The files list's rows given, grouped by link as they come, the address on a
/// group's first row unless `withAddress` is false (a link's page).
Html FilesTable(const PageLinks& links, const std::vector<FileEntry>& entries, bool withAddress);

/// The rows that FilesTable would show of a link (its file rows and mail sums).
std::size_t FileRowsOf(const Link& link);

/// The day of a day stamp as days since 1970: the window's newest day of that stamp,
/// the report day for a stamp that the window does not hold.
long long StampDay(const SiteIndex& site, std::string_view stamp);

}  // namespace quilo

#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "analysis/model.hpp"
#include "host/clock.hpp"
#include "host/staged_outputs.hpp"
#include "reports/web/web_history.hpp"
#include "reports/web/web_words.hpp"
#include "settings/report_window.hpp"

namespace quilo {

// The web site: the index page that HTMLSTAT names and, beside it, a directory
// of the same stem (www/index.html and www/index/) with a page per link and the
// reports that have pages of their own. A night replaces only the pages whose
// text changed, each in one step (a reader finds the old page or the new one,
// whole); the index page follows them, and the pages that it no longer links
// to go after it. Files of the sysop's in the directory stay.

/// Where a report goes on the site.
enum class ReportPlace {
  kNone,
  kIndex,
  kPage,
  kIndexWhenShort,  ///< on the index when its table has at most kMostRowsOfTheIndex rows, else on a page
};

/// What the site shows besides the model.
struct SiteOptions {
  std::string title;                   ///< the node's identity, CP866
  ByReport<ReportPlace> reports{};     ///< by report number
  LocalMoment made;                    ///< when the site is made
  CivilDate today;                     ///< the run's day: a window that ends on it ends with a day not over
  std::optional<SiteHistory> history;  ///< what a history store holds, when there is one
  unsigned workers = 0;                ///< the threads beside the run's own that make the links' pages
};

/// The host path of the site's directory for the index page's host path:
/// the index's name without its extension ("www/index.html": "www/index"),
/// or with ".d" after it when it has none.
std::string SiteDirectoryOf(const std::string& indexPath);

/// The host path of the site's directory for the index page's name (a
/// symbolic link followed: the site goes beside the page it leads to).
std::string SiteDirectoryOfIndex(const std::string& indexName);

/// The list of the files that the site wrote, in its directory, one name a
/// line: the site replaces and removes these and no others.
inline constexpr std::string_view kSiteFiles = "quilo-files.txt";

/// The files of a site by name, each with a digest of what it was made of
/// (empty where it is not kept): the list's lines are the name, then a tab and
/// the digest where there is one.
using SiteFiles = std::map<std::string, std::string, std::less<>>;

/// The files that the site in the directory wrote, by its list; for a site of
/// the time before the list, its pages and its style sheet.
SiteFiles FilesOfTheSite(const std::string& dir);

/// What keeps the site of the index page from being written, with the fix: the
/// index page cannot be written (a directory or a FIFO has its name, its
/// directory is missing above the one level that the site makes, or may not be
/// written), or its site's directory cannot be replaced: a file or other entry
/// stands there, or a directory that is neither empty nor a site made here (it
/// holds neither the site's list of files nor its style sheet). Empty when nothing does.
std::string SiteTargetProblem(const std::string& indexName);

/// Throws HostError naming SiteTargetProblem, before anything is written.
void CheckSiteTarget(const std::string& indexName);

/// Writes the site for the index page `indexName` (a DOS-style name) and puts
/// it in place, or leaves that to `staged` when there is one. A name of the
/// site's that a file or directory of the sysop's holds is refused before
/// anything is put in place.
void WriteWebSite(const WindowModel& model, const RunSettings& run, const std::string& indexName,
                  const SiteOptions& options, const PageWords& words, StagedOutputs* staged = nullptr);

/// The most rows of a report's table that the index page holds unless asked to:
/// a node of thousands of links has its per-link reports on pages of their own.
inline constexpr std::size_t kMostRowsOfTheIndex = 500;

/// The most rows a table of one page holds: a longer one goes to a page per
/// month, and a month longer still to a page per day.
inline constexpr std::size_t kMostRowsOfAPage = 3000;

/// The most calls, or file rows, that a link's page holds: a link of more has
/// them by month on pages of their own, so that a night's call rewrites the
/// link's page and its month's, and the closed months' pages stay as they are.
inline constexpr std::size_t kMostRowsOfALinkPage = 100;

}  // namespace quilo

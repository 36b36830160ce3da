#pragma once

#include <array>
#include <optional>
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
// reports that have pages of their own. The directory is written anew beside
// the old one and put in its place in one step; the index page follows.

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
};

/// The host path of the site's directory for the index page's host path:
/// the index's name without its extension ("www/index.html": "www/index"),
/// or with ".d" after it when it has none.
std::string SiteDirectoryOf(const std::string& indexPath);

/// What keeps the site of the index page from being written, with the fix: the
/// index page cannot be written (a directory or a FIFO has its name, its
/// directory is missing above the one level that the site makes, or may not be
/// written), or its site's directory cannot be replaced: a file or other entry
/// stands there, or a directory that is neither empty nor a site made here (it
/// holds no style sheet of the site). Empty when nothing does.
std::string SiteTargetProblem(const std::string& indexName);

/// Throws HostError naming SiteTargetProblem, before anything is written.
void CheckSiteTarget(const std::string& indexName);

/// Writes the whole site for the index page `indexName` (a DOS-style name) and puts
/// it in place, or leaves that to `staged` when there is one.
void WriteWebSite(const WindowModel& model, const RunSettings& run, const std::string& indexName,
                  const SiteOptions& options, const PageWords& words, StagedOutputs* staged = nullptr);

/// The most rows of a report's table that the index page holds unless asked to:
/// a node of thousands of links has its per-link reports on pages of their own.
inline constexpr std::size_t kMostRowsOfTheIndex = 500;

/// The most rows a table of one page holds: a longer one goes to a page per
/// month, and a month longer still to a page per day.
inline constexpr std::size_t kMostRowsOfAPage = 3000;

}  // namespace quilo

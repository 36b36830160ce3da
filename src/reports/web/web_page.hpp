#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/clock.hpp"
#include "reports/web/web_figures.hpp"
#include "reports/web/web_text.hpp"
#include "reports/web/web_words.hpp"

namespace quilo {

// The frame of every page of the site, and the index page's head.

/// The site's style sheet: the index page holds it inline, the pages of the
/// directory read it from its own file there.
const std::string& SiteStyle();

/// The style sheet's file in the site's directory.
inline constexpr std::string_view kStyleFile = "quilo.css";

/// A page up to the start of its body, with the style sheet inline (the index
/// page) or read from kStyleFile beside the page. A page ends with its
/// `</main>`: HTML lets it leave out the end tags of its body.
std::string PageOpen(const Html& title, const PageWords& words, bool inlineStyle);

/// One entry of the table of contents: where it points and its text.
struct ContentsEntry {
  std::string path;      ///< a page of the site; empty for the index page itself
  std::string fragment;  ///< an id on that page; empty for none
  Html text;
};

/// What the index page's head shows besides the figures.
struct SiteHead {
  Html title;        ///< the node's identity
  LocalMoment made;  ///< when the site was made
  std::vector<ContentsEntry> contents;
};

/// The window's days as the head names them: "28 Feb 2026 – 02 Mar 2026".
std::string WindowText(const WebFigures& figures, const PageWords& words);

/// The index page up to its reports: the head with the node, the window, the
/// time the site was made, the table of contents and the window's totals, then the charts.
std::string WebPageHead(const WebFigures& figures, const SiteHead& head, const PageWords& words);

/// A total in the units of the charts, with the exact count as its tooltip.
Html BytesTotal(long long bytes, const PageWords& words);

/// The totals list of calls, sessions, bytes and on-line time of the index
/// (the window's) and of a link's page: `afterSessions` stands after the
/// sessions (the index's count of links), `atEnd` at the end (a link's CPS).
Html CallTotalsList(const LinkTotals& totals, const PageWords& words, std::optional<Total> afterSessions,
                    std::optional<Total> atEnd, std::string_view id = {});

}  // namespace quilo

// The site's links over page names that HTMLSTAT gives: whatever bytes the
// name holds, every link of every page leads to a file of the site.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "reports/web/web_text.hpp"
#include "support/scratch.hpp"
#include "text/cp866.hpp"
#include "text/dates.hpp"

namespace quilo {

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(QUILO_FIXTURES) / "reports";

// The bytes that a percent-encoded path stands for; "" when it is not one.
std::string Decoded(std::string_view href) {
  std::string bytes;
  for (std::size_t i = 0; i < href.size(); ++i) {
    if (href[i] != '%') {
      bytes += href[i];
      continue;
    }
    if (i + 2 >= href.size()) return "";
    bytes += static_cast<char>(std::stoi(std::string(href.substr(i + 1, 2)), nullptr, 16));
    i += 2;
  }
  return bytes;
}

// Every href of the page that is not a link within it, quoted or (a table row's) not.
std::vector<std::string> PageLinksOf(const std::string& page) {
  static const std::regex kHref("href=(?:\"([^\"]*)\"|([^\"\\s>]+))");
  std::vector<std::string> links;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), kHref); it != std::sregex_iterator(); ++it) {
    std::string href = (*it)[1].matched ? (*it)[1] : (*it)[2];
    if (href.empty() || href[0] == '#') continue;
    links.push_back(href.substr(0, href.find('#')));
  }
  return links;
}

// The pages reached from the index by following links, by their paths; every link leads to a file.
std::set<fs::path> PagesReachedFrom(const fs::path& index) {
  std::set<fs::path> reached = {index.lexically_normal()};
  std::deque<fs::path> next = {index};
  while (!next.empty()) {
    const fs::path from = next.front();
    next.pop_front();
    for (const std::string& href : PageLinksOf(ReadBytes(from))) {
      const fs::path to = (from.parent_path() / Decoded(href)).lexically_normal();
      EXPECT_TRUE(fs::is_regular_file(to)) << from << ": " << href;
      if (to.extension() == ".html" && fs::is_regular_file(to) && reached.insert(to).second) next.push_back(to);
    }
  }
  return reached;
}

// Every page that the site wrote: the index and the pages of its directory.
std::set<fs::path> PagesOfSite(const fs::path& index, const fs::path& dir) {
  std::set<fs::path> pages = {index.lexically_normal()};
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".html") pages.insert(entry.path().lexically_normal());
  }
  return pages;
}

// Calls of `links` links on 01 and 02 Mar, `calls` of each link a day.
std::string LogOfLinks(int links, int calls) {
  std::vector<std::string> log;
  for (const char* day : {"01 Mar", "02 Mar"}) {
    for (int k = 0; k < links; ++k) {
      const std::string address = "2:" + std::to_string(5000 + k / 100) + "/" + std::to_string(k % 100 + 1);
      for (int c = 0; c < calls; ++c) {
        char clock[16];
        std::snprintf(clock, sizeof clock, "%02d:%02d", (k * calls + c) / 60 % 24, (k * calls + c) % 60);
        const std::string at = std::string(day) + " " + clock;
        log.push_back(at + ":00 + Dialing node, " + address + ", -Unpublished-");
        log.push_back(at + ":01 + Outgoing call: " + address);
        log.push_back(at + ":02 * " + address + "@fidonet, using Skiff 2.51/386");
        log.push_back(at + ":30 - Session aborted");
        log.push_back(at + ":30 * # " + address + " [100/200] 00:00:28, avg 10 cps");
        log.push_back("");
      }
    }
  }
  return CrLfLines(log);
}

// A busy dial of each of `addresses` addresses on each of the `days` days up to 02 Mar 2026,
// and one call so that the window has a link: as many rows of the failed calls.
std::string LogOfFailedDials(int addresses, int days) {
  std::vector<std::string> log;
  for (int d = days - 1; d >= 0; --d) {
    const std::string stamp = FormatDayStamp(AddDays(CivilDate{2026, 3, 2}, -d));
    for (int a = 0; a < addresses; ++a) {
      char clock[16];
      std::snprintf(clock, sizeof clock, "%02d:%02d", a / 60 % 24, a % 60);
      log.push_back(stamp + " " + clock + ":00 + Dialing node, 2:5000/" + std::to_string(a + 1) + ", -Unpublished-");
      log.push_back(stamp + " " + clock + ":30 : Busy");
    }
  }
  log.push_back("02 Mar 23:00:00 + Incoming call: 33600/ARQ/V34");
  log.push_back("02 Mar 23:00:30 * # 2:5000/1 [100/200] 00:00:28, avg 10 cps");
  return CrLfLines(log);
}

}  // namespace

TEST(SiteLinks, EveryPageIsReachedFromTheIndexWhateverReportsTheSiteShows) {
  SKIP_WITHOUT_FAKETIME();
  struct ReachCase {
    const char* reports;  ///< HTMLREPORTS
    int links;
    int calls;  ///< of each link a day
  };
  // 12 links are more than the top tens show; 501 links move the reports of a row per link and the list of links to
  // pages of their own; 3,006 calls put the call history on a page a month, and its month of more than 3,000 on a page
  // a day.
  const ReachCase kCases[] = {
      {"", 12, 1},
      {"NONE", 12, 1},
      {"2 4 5", 12, 1},
      {"1+ 2 3+ 4 5+ 6+ 7+ 8+", 12, 1},
      {"", 501, 3},
      {"NONE", 501, 3},
      {"5 8", 501, 3},
      // 3,131 rows of the failed calls on a page a month.
      {"", 101, 0},
  };
  for (const ReachCase& c : kCases) {
    SCOPED_TRACE(std::string("HTMLREPORTS ") + c.reports + ", links " + std::to_string(c.links));
    ScratchDir dir;
    // No calls of a link a day: a busy dial of each address on each of 31 days.
    WriteBytes(dir / "bt.log", c.calls == 0 ? LogOfFailedDials(c.links, 31) : LogOfLinks(c.links, c.calls));
    WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nDAYS " + std::string(c.calls == 0 ? "31" : "2") +
                                      "\r\nLANGUAGE ENG\r\nHTMLSTAT www/index.html\r\nHTMLREPORTS " +
                                      std::string(c.reports) + "\r\n");
    RunResult result = RunQuiloIn(dir.path, {});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::set<fs::path> pages = PagesOfSite(dir / "www" / "index.html", dir / "www" / "index");
    EXPECT_GE(pages.size(), c.calls == 0 ? 5u : static_cast<std::size_t>(c.links) + 1);
    const std::set<fs::path> reached = PagesReachedFrom(dir / "www" / "index.html");
    for (const fs::path& page : pages) EXPECT_EQ(reached.count(page), 1u) << page;
    if (c.calls == 0) {
      EXPECT_EQ(pages.count(dir / "www" / "index" / "report-8_m2026-02.html"), 1u);
    }
  }
}

TEST(SiteLinks, APathIsPercentEncodedToTheBytesThatNameItsFile) {
  struct HrefCase {
    std::string path;
    const char* href;
  };
  const HrefCase kCases[] = {
      {"node#1/2-5020-52.html", "node%231/2-5020-52.html"},
      {"what?.html", "what%3F.html"},
      {"100%/report-1.html", "100%25/report-1.html"},
      {"my node/quilo.css", "my%20node/quilo.css"},
      {"a\"b<i>'/x.html", "a%22b%3Ci%3E%27/x.html"},
      {"a&amp;b/x.html", "a%26amp%3Bb/x.html"},
      {"c:d/x.html", "c%3Ad/x.html"},  // not a scheme
      {Cp866("узел") + "/x.html", "%E3%A7%A5%AB/x.html"},
      {"../Index-1.2_~.html", "../Index-1.2_~.html"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Href(c.path), c.href);
    EXPECT_EQ(HtmlLink(c.path, Html::Markup("<b>x</b>")).str(), std::string("<a href=\"") + c.href + "\"><b>x</b></a>");
  }
  EXPECT_EQ(Href("node#1.html", "calls"), "node%231.html#calls");
  EXPECT_EQ(HtmlLink({}, Html::Utf8("2"), "report-2").str(), "<a href=\"#report-2\">2</a>");
}

TEST(SiteLinks, EveryLinkOfTheSiteLeadsToItsFileWhateverTheNameOfTheIndex) {
  SKIP_WITHOUT_FAKETIME();
  const std::string kNames[] = {
      "node#1.html", "what?.html", "100%.html", "my node.html", "a\"b<i>.html", "it's&.html", Cp866("узел.html"),
  };
  for (const std::string& name : kNames) {
    SCOPED_TRACE(name);
    ScratchDir dir;
    fs::create_directory(dir / "www");
    fs::copy_file(kFixtures / "english" / "english.log", dir / "bt.log");
    // The title is HTML-escaped text of the page, in its encoding.
    WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nDAYS 2\r\nLANGUAGE ENG\r\nHTMLSTAT www/" + name + "\r\nHTMLTITLE " +
                                      Cp866("Узел <2:5020/52> \"Рога & копыта\"") + "\r\n");
    RunResult result = RunQuiloIn(dir.path, {});
    ASSERT_EQ(result.status, 0) << result.err;
    const fs::path index = dir / "www" / name;
    const fs::path site = dir / "www" / name.substr(0, name.size() - 5);
    ASSERT_TRUE(fs::is_regular_file(index));
    ASSERT_TRUE(fs::is_directory(site));
    const std::string page = ReadBytes(index);
    EXPECT_NE(page.find("<meta charset=utf-8>"), std::string::npos);
    EXPECT_NE(page.find("<h1>Узел &lt;2:5020/52&gt; &quot;Рога &amp; копыта&quot;</h1>"), std::string::npos);
    std::vector<fs::path> pages = {index};
    for (const auto& entry : fs::directory_iterator(site)) {
      if (entry.path().extension() == ".html") pages.push_back(entry.path());
    }
    std::size_t links = 0;
    for (const fs::path& from : pages) {
      for (const std::string& href : PageLinksOf(ReadBytes(from))) {
        SCOPED_TRACE(from.filename().string() + ": " + href);
        EXPECT_EQ(href.find_first_of("\"<>&' #?"), std::string::npos);
        EXPECT_TRUE(fs::is_regular_file(from.parent_path() / Decoded(href)));
        ++links;
      }
    }
    // The index's links to the three link pages, the report pages and back.
    EXPECT_GT(links, 20u);
  }
}

}  // namespace quilo

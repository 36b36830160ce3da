/*
 * Checks the site as a set of linked pages: what each holds, how they link to one another, and how
 * a new site takes the place of an old one. Most tests hand a log and extra configuration lines to
 * RunSite, which runs the program in a scratch directory, and then compare the files under www
 * with figures worked out from the log. One test reads the site from a second thread while new
 * ones are being made. The last calls SitePeriods and PeriodName directly and needs neither a run
 * nor a set clock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "reports/web/web_history.hpp"
#include "support/call_lines.hpp"
#include "support/programs.hpp"
#include "support/scratch.hpp"
#include "text/cp866.hpp"

namespace quilo {

namespace fs = std::filesystem;

namespace {

// Two calls of the point 2:5020/1.7 on two days, one of 1:1/1.
const std::vector<std::string> kPointLog = {
    "01 Mar 09:00:00 + Dialing node, 2:5020/1.7, -Unpublished-",
    "01 Mar 09:00:10 + Outgoing call: 2:5020/1.7",
    "01 Mar 09:00:12 * Establishing EMSI session",
    "01 Mar 09:00:13 * Station: Point Seven",
    "01 Mar 09:00:13 * Sysop: Olga Kozlova, 7-095-555-0007",
    "01 Mar 09:00:14 * 2:5020/1.7@fidonet, using Skiff 2.51/386",
    "01 Mar 09:00:14 * Protocol: ZedZap,",
    "01 Mar 09:00:14 * Session is password protected",
    "01 Mar 09:00:20 * RECV: [0A1B2C3D.PKT] 2048 OK: 00:02, 1024 cps",
    "01 Mar 09:01:00 + SEND: [FILES.LST] 51200 OK: 00:40, 1280 cps",
    "01 Mar 09:01:10 * # 2:5020/1.7 [2048/51200] 00:00:58, avg 918 cps",
    "",
    "02 Mar 07:00:00 + Incoming call: 33600/ARQ/V34",
    "02 Mar 07:00:02 * Establishing EMSI session",
    "02 Mar 07:00:03 * Station: Far West",
    "02 Mar 07:00:03 * Sysop: John Smith, 1-555-0100",
    "02 Mar 07:00:04 * 1:1/1@fidonet, using Tallow 4.11",
    "02 Mar 07:00:04 * Protocol: Hydra,",
    "02 Mar 07:00:50 * # 1:1/1 [10/20] 00:00:46, avg 0 cps",
    "",
    "02 Mar 18:30:00 + Incoming call: 33600/ARQ/V34",
    "02 Mar 18:30:02 * Establishing EMSI session",
    "02 Mar 18:30:03 * Station: Point Seven",
    "02 Mar 18:30:03 * Sysop: Olga Kozlova, 7-095-555-0007",
    "02 Mar 18:30:04 * 2:5020/1.7@fidonet, using Skiff 2.52",
    "02 Mar 18:30:04 * Protocol: Hydra,",
    "02 Mar 18:30:30 * RECV: [README.TXT] 1000 OK: 00:01, 1000 cps",
    "02 Mar 18:31:00 - Session aborted",
    "02 Mar 18:31:00 * # 2:5020/1.7 [1000/0] 00:01:00, avg 16 cps",
};

// The caller makes the www directory first, because the program creates just the site's own
// directory below it. A second call with the same `dir` replaces the log and the configuration but
// leaves the site of the first run in place, which the test of stale pages relies on.
RunResult RunSite(const ScratchDir& dir, const std::vector<std::string>& log, const std::string& more = "") {
  WriteBytes(dir / "bt.log", CrLfLines(log));
  // Two days unless `more` gives its own: a keyword set twice is a warning.
  const std::string days = more.find("DAYS ") == std::string::npos ? "DAYS 2\r\n" : "";
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nLANGUAGE ENG\r\n" + days + "HTMLSTAT www/index.html\r\n" + more);
  return RunQuiloIn(dir.path, {});
}

// Counts hits that do not overlap: "aa" is found twice in "aaaa". `what` must not be empty.
std::size_t Count(const std::string& text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

// The pages that a page links to inside the site, as paths from the page's directory.
std::vector<std::string> InternalLinks(const std::string& page) {
  // Finds links whose path is in quotes; the rows of the tables write theirs without quotes and
  // are not collected. A link to a place on the same page, such as "#charts", does not match, and
  // a path followed by a fragment is cut at the "#".
  std::vector<std::string> links;
  static const std::regex kHref("href=\"([^\"#]+)");
  for (std::sregex_iterator it(page.begin(), page.end(), kHref), end; it != end; ++it) links.push_back((*it)[1]);
  return links;
}

// A finished page ends in these 8 bytes, so one cut short anywhere fails, as does an empty string.
// The size is tested first because size() - 8 would wrap around on a shorter text and make compare
// throw.
bool Whole(const std::string& page) { return page.size() > 20 && page.compare(page.size() - 8, 8, "</main>\n") == 0; }

}  // namespace

TEST(WebSite, ALinkPageHoldsItsFiguresItsCallsAndItsFiles) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  fs::create_directory(dir / "www");
  RunResult result = RunSite(dir, kPointLog);
  ASSERT_EQ(result.status, 0) << result.err;
  // index.html and the directory index are the whole result: no temporary names may be left beside
  // them.
  EXPECT_EQ(DirectoryEntries(dir / "www"), (std::vector<std::string>{"index", "index.html"}));
  EXPECT_EQ(DirectoryEntries(dir / "www" / "index"),
            (std::vector<std::string>{"1-1-1.html", "2-5020-1.7.html", "codes.html", "quilo-files.txt", "quilo.css",
                                      "report-2.html", "report-4.html"}));
  std::string page = ReadBytes(dir / "www" / "index" / "2-5020-1.7.html");
  EXPECT_NE(page.find("<title>Link 2:5020/1.7 \u2013 Quilo statistics</title>"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"../index.html\">Index</a>"), std::string::npos);
  // The sysop, station and mailer of its first call of the window.
  EXPECT_NE(page.find("<dt>SysOp</dt><dd>Olga Kozlova</dd>\n<dt>Phone</dt><dd>7-095-555-0007</dd>\n"
                      "<dt>Station</dt><dd>Point Seven</dd>\n<dt>Mailer</dt><dd>Skiff 2.51/386</dd>"),
            std::string::npos);
  // One dial, one session each way (58 s out, 60 s in), one aborted; 3,048 bytes in
  // and 51,200 out over 118 s on line: 459 cps.
  for (const char* total :
       {"Outgoing calls</span><span class=\"figure\">1<",
        "Outgoing sessions</span><span class=\"figure\">1 (00:00:58)<",
        "Incoming sessions</span><span class=\"figure\">1 (00:01:00)<",
        "Aborted sessions</span><span class=\"figure\">1<",
        "In</span><span class=\"figure\"><span title=\"3,048\">3.05\u00A0kB</span><",
        "Out</span><span class=\"figure\"><span title=\"51,200\">51.2\u00A0kB</span><",
        "On-line</span><span class=\"figure\">00:01:58<", "CPS</span><span class=\"figure\">459<"}) {
    // The CPS figure is (3,048 + 51,200) / 118 = 459.7, expected as 459: the fraction is dropped,
    // not rounded.
    EXPECT_NE(page.find(total), std::string::npos) << total;
  }
  // Its traffic by day; the report day is the day of the run, not over yet.
  EXPECT_EQ(Count(page, "<g><title>"), 2u);
  EXPECT_NE(page.find("<title>01 Mar 2026: In 2,048, Out 51,200</title>"), std::string::npos);
  // The day of the run is marked as partial in its tooltip, while the finished 01 Mar above has no
  // such note. The 1,000 bytes are README.TXT, received before the session was aborted.
  EXPECT_NE(page.find("<title>02 Mar 2026 (partial day, so far): In 1,000, Out 0</title>"), std::string::npos);
  // Its calls: protected outgoing ZedZap, then unprotected incoming Hydra, aborted.
  // A row is its cells alone: the style sheet gives each column its look.
  EXPECT_NE(page.find("<tr><td>01 Mar 2026<td>09:00-09:01<td> oZ\u00B7<td>2,048<td>"
                      "51,200<td>00:00:58<td>918\n"
                      "<tr><td>02 Mar 2026<td>18:30-18:31<td>!ih\u25BA<td>1,000<td>"
                      "0<td>00:01:00<td>16\n</table>"),
            std::string::npos)
      << page;
  // The codes' legend is said once, on a page of its own, which the head of every codes column leads to.
  const std::string codes = ReadBytes(dir / "www" / "index" / "codes.html");
  // Both pages lie in the same directory as codes.html, so the link has no directory in it.
  // "Protected" belongs to the legend and would show that it had been repeated here.
  for (const std::string& calls : {page, ReadBytes(dir / "www" / "index" / "report-2.html")}) {
    EXPECT_EQ(Count(calls, "<th><a href=\"codes.html\">Codes</a>"), 1u);
    EXPECT_EQ(calls.find("Protected"), std::string::npos);
  }
  EXPECT_NE(codes.find("<title>Session codes \u2013 Quilo statistics</title>"), std::string::npos);
  for (const char* line : {"\u250C\u2500\u2500\u2500\u2500 Protected: &quot; &quot; - protected, &quot;!&quot; - "
                           "Unprotected\n",
                           "\u2502\u250C\u2500\u2500\u2500 Call: i - Incoming, o - Outgoing\n",
                           "Protocol: h - (x)Hydra, Z - ZedZap, D - DirZap, z - ZModem\n",
                           "Session: \u00B7 - Success, \u25BA - Aborted \n"}) {
    EXPECT_NE(codes.find(line), std::string::npos) << line;
  }
  // Its files, then the netmail it exchanged summed.
  EXPECT_NE(page.find("<tr><td>01 Mar 2026<td>00:00:40<td>sent<td>FILES.LST<td>51,200<td>1280\n"
                      "<tr><td>02 Mar 2026<td>00:00:01<td>received<td>README.TXT<td>1,000<td>1000\n"
                      "<tr><td><td>00:00:02<td><td>netmail<td>2,048<td>1024\n"
                      "</table>"),
            std::string::npos);
  // The other link's calls are not among them.
  EXPECT_EQ(page.find("07:00"), std::string::npos);
  // Every place that names the link links to its page.
  std::string index = ReadBytes(dir / "www" / "index.html");
  // A table's row links without quotes around the path.
  auto links = [](const std::string& text, const std::string& path) {
    // The whole element is matched, address included, so a link around other text or with further
    // attributes is not counted.
    return Count(text, "<a href=\"" + path + "\">2:5020/1.7</a>") + Count(text, "<a href=" + path + ">2:5020/1.7</a>");
  };
  // 1, 3, 5, 6, 7, 8 (its aborted session) and the list of links.
  EXPECT_EQ(links(index, "index/2-5020-1.7.html"), 1u + 1u + 4u + 1u + 1u + 1u + 1u);
  // The chart's link has a class before its href, so `links` does not count it and it is checked
  // by itself.
  EXPECT_EQ(Count(index, "<a class=\"hit\" href=\"index/2-5020-1.7.html\""), 1u);  // the top-ten chart
  std::string history = ReadBytes(dir / "www" / "index" / "report-2.html");
  // Once for each of its two calls. From here on the path has no "index/" in front, since these
  // pages lie in that directory themselves.
  EXPECT_EQ(links(history, "2-5020-1.7.html"), 2u);
  EXPECT_EQ(links(ReadBytes(dir / "www" / "index" / "report-4.html"), "2-5020-1.7.html"), 1u);
}

TEST(WebSite, ANewSiteTakesThePlaceOfTheOldAndItsStalePagesGo) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  fs::create_directory(dir / "www");
  ASSERT_EQ(RunSite(dir, kPointLog).status, 0);
  // What runs stopped half-way left goes; what a run still going writes stays.
  fs::create_directories(dir / "www" / ".index.new-999999999" / "x");
  WriteBytes(dir / "www" / ".index.new-999999998~", "old");
  WriteBytes(dir / "www" / ".index.html.new-999999997", "half");
  // The three leftovers with high numbers are a directory with something in it, a file and a
  // half-written page; they stand for stopped runs. The one numbered 1 stands for a run still
  // going and is the only one in the listing below.
  fs::create_directory(dir / "www" / ".index.new-1");
  std::vector<std::string> log;
  AddCall(log, "02 Mar", 600, "3:3/3");
  // The new log knows only 3:3/3, so any page of 1:1/1 or 2:5020/1.7 still there after this run
  // would be stale.
  RunResult result = RunSite(dir, log);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(DirectoryEntries(dir / "www"), (std::vector<std::string>{".index.new-1", "index", "index.html"}));
  // The directory is replaced as a whole, not added to: 1-1-1.html and 2-5020-1.7.html of the
  // first run are gone.
  EXPECT_EQ(DirectoryEntries(dir / "www" / "index"),
            (std::vector<std::string>{"3-3-3.html", "codes.html", "quilo-files.txt", "quilo.css", "report-2.html",
                                      "report-4.html"}));
  EXPECT_EQ(ReadBytes(dir / "www" / "index.html").find("2:5020/1.7"), std::string::npos);
}

TEST(WebSite, ADirectoryThatIsNotASiteIsRefusedBeforeAnythingIsWritten) {
  SKIP_WITHOUT_FAKETIME();
  struct TargetCase {
    const char* what;
    const char* error;
  };
  const TargetCase kCases[] = {
      {"dir",
       "QUILO.CFG:4: HTMLSTAT www/index.html: the directory www/index is not a site made by Quilo: move it away or "
       "name another page\n"},
      {"file",
       "QUILO.CFG:4: HTMLSTAT www/index.html: www/index, where the site's directory goes, is not a directory: move it "
       "away or name another page\n"},
  };
  for (const TargetCase& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    fs::create_directories(dir / "www");
    // `what` is a const char*; without the std::string the comparison would be between two
    // addresses, not two texts.
    if (std::string(c.what) == "dir") {
      fs::create_directory(dir / "www" / "index");
      WriteBytes(dir / "www" / "index" / "photo.jpg", "mine");
    } else {
      WriteBytes(dir / "www" / "index", "mine");
    }
    RunResult result = RunSite(dir, kPointLog);
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.err, c.error);
    // No quiloN.out appears either, so the refusal comes before the text reports are written, not
    // just before the site is.
    EXPECT_EQ(DirectoryEntries(dir.path), (std::vector<std::string>{"QUILO.CFG", "bt.log", "www"}));
    EXPECT_EQ(DirectoryEntries(dir / "www"), std::vector<std::string>{"index"});
  }
}

TEST(WebSite, AReaderDuringTheSwitchFindsEveryLinkedPageWhole) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  fs::create_directory(dir / "www");
  // Two logs of different links, one site after the other.
  std::vector<std::string> logs[2];
  // The two sets of addresses share none, so the link pages of one site never have the name of a
  // page in the other. A reader who still holds the old index therefore notices when its pages go
  // too early.
  for (int node = 1; node <= 150; ++node) {
    AddCall(logs[0], "02 Mar", node, "2:5020/" + std::to_string(node));
    AddCall(logs[1], "02 Mar", node, "2:5030/" + std::to_string(node));
  }
  // Written once for all the runs below; only the log changes from one to the next.
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 2\r\nHTMLSTAT www/index.html\r\n");
  WriteBytes(dir / "bt.log", CrLfLines(logs[0]));
  ASSERT_EQ(RunQuiloIn(dir.path, {}).status, 0);
  std::atomic<bool> running{true};
  std::atomic<int> reads{0};
  // A plain string is enough: the reader thread alone writes it, and this thread looks at it after
  // join().
  std::string fault;
  std::thread reader([&] {
    while (running) {
      std::string index = ReadBytes(dir / "www" / "index.html");
      // The index must be whole at every moment, so the program has to put a finished file in its
      // place and not write over the old one.
      if (!Whole(index)) {
        fault = "the index page is missing or cut short";
        return;
      }
      for (const std::string& link : InternalLinks(index)) {
        // Leaves the links that lead into the site's directory; rfind with position 0 tests the
        // start of the text.
        if (link.rfind("index/", 0) != 0) continue;
        // A page may go once the index that links to it has been replaced, never before.
        if (!Whole(ReadBytes(dir / "www" / link)) && ReadBytes(dir / "www" / "index.html") == index) {
          fault = link + " is missing or cut short";
          return;
        }
      }
      ++reads;
    }
  });
  // The site on disk comes from logs[0], so run 1 starts with logs[1] and each run replaces a site
  // of entirely different links.
  for (int run = 1; run <= 6; ++run) {
    WriteBytes(dir / "bt.log", CrLfLines(logs[run % 2]));
    RunResult result = RunQuiloIn(dir.path, {});
    // EXPECT and not ASSERT: ASSERT would return from the test with the reader thread not joined,
    // and destroying such a std::thread ends the whole program.
    EXPECT_EQ(result.status, 0) << result.err;
  }
  // This must come before join(), since the reader loops until it sees the flag cleared.
  running = false;
  reader.join();
  EXPECT_EQ(fault, "");
  // At least one full pass over an index and its pages has to be finished, or the empty `fault`
  // would prove nothing.
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(DirectoryEntries(dir / "www"), (std::vector<std::string>{"index", "index.html"}));
  // One page for each of the 150 links, and codes.html, quilo-files.txt, quilo.css, report-2.html
  // and report-4.html.
  EXPECT_EQ(DirectoryEntries(dir / "www" / "index").size(), 150u + 5u);
}

TEST(WebSite, ALongHistoryGoesToAPagePerMonthAndALongMonthToAPagePerDay) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  fs::create_directory(dir / "www");
  std::vector<std::string> log;
  for (int i = 0; i < 1600; ++i) AddCall(log, "27 Feb", i % 1440, "2:5020/1");
  // The first call of this day goes to another link. Report 2 thus has 1,600 calls for 28 Feb
  // while 2:5020/1 has 1,599, which tells the counts of the two kinds of page apart.
  for (int i = 0; i < 1600; ++i) AddCall(log, "28 Feb", i % 1440, i == 0 ? "2:5020/2" : "2:5020/1");
  for (int i = 0; i < 5; ++i) AddCall(log, "01 Mar", i, "2:5020/1");
  // Five days ending on 02 Mar begin on 26 Feb, so both long days are within the window.
  RunResult result = RunSite(dir, log, "DAYS 5\r\n");
  ASSERT_EQ(result.status, 0) << result.err;
  fs::path site = dir / "www" / "index";
  std::string history = ReadBytes(site / "report-2.html");
  // The history page holds no rows at all, only links to the months. February's 3,200 calls are
  // split again by day, while the 5 of March stand on the month's own page.
  EXPECT_EQ(Count(history, "<tr>"), 0u);
  EXPECT_NE(history.find("<li><a href=\"report-2_m2026-02.html\">February 2026</a> (3,200 rows)</li>\n"
                         "<li><a href=\"report-2_m2026-03.html\">March 2026</a> (5 rows)</li>"),
            std::string::npos)
      << history;
  std::string february = ReadBytes(site / "report-2_m2026-02.html");
  EXPECT_NE(february.find("<li><a href=\"report-2_d2026-02-27.html\">27 Feb 2026</a> (1,600 rows)</li>\n"
                          "<li><a href=\"report-2_d2026-02-28.html\">28 Feb 2026</a> (1,600 rows)</li>"),
            std::string::npos);
  // Report 2 says the day once, in a heading row over its calls.
  for (const auto& [page, day, rows] : {std::tuple{"report-2_d2026-02-28.html", "28 Feb 2026", 1600u},
                                        std::tuple{"report-2_m2026-03.html", "01 Mar 2026", 5u}}) {
    const std::string html = ReadBytes(site / page);
    EXPECT_EQ(Count(html, std::string("<tr><th colspan=7>") + day + "\n<tr><td>"), 1u) << page;
    // The heading row starts with <tr><th, so this counts the calls alone.
    EXPECT_EQ(Count(html, "<tr><td>"), rows) << page;
  }
  // A link's calls go by month the same way; a link of few calls has them on its page. Its rows
  // name their day, the first of a day's alone.
  EXPECT_NE(ReadBytes(site / "2-5020-1_m2026-02.html")
                .find("<a href=\"2-5020-1_d2026-02-28.html\">28 Feb 2026</a> (1,599 rows)"),
            std::string::npos);
  for (const auto& [page, day, rows] : {std::tuple{"2-5020-1_d2026-02-27.html", "27 Feb 2026", 1600u},
                                        std::tuple{"2-5020-1_m2026-03.html", "01 Mar 2026", 5u}}) {
    const std::string html = ReadBytes(site / page);
    // The first row names the day and the others leave that cell empty: 1,600 calls give one row
    // with the date and 1,599 without.
    EXPECT_EQ(Count(html, std::string("<tr><td>") + day + "<td>"), 1u) << page;
    EXPECT_EQ(Count(html, "<tr><td><td>"), rows - 1) << page;
  }
  EXPECT_EQ(Count(ReadBytes(site / "2-5020-2.html"), "<tr><td>28 Feb 2026"), 1u);
  // The index stays small however long the window's reports are.
  EXPECT_LT(fs::file_size(dir / "www" / "index.html"), 60000u);
}

TEST(WebSite, EveryPagePassesTheHtmlChecker) {
  SKIP_WITHOUT_FAKETIME();
  SKIP_WITHOUT_PROGRAM("tidy", "tidy");
  for (const char* language : {"english", "russian"}) {
    SCOPED_TRACE(language);
    ScratchDir dir;
    fs::copy(fs::path(QUILO_EXAMPLES), dir.path, fs::copy_options::recursive);
    std::string config = ReadBytes(dir / "QUILO.CFG");
    if (std::string(language) == "russian") {
      for (const auto& [from, to] : {std::pair{"LOG english.log\r\n", "LOG russian.log\r\n"},
                                     std::pair{"LANGUAGE ENG\r\n", "LANGUAGE RUS\r\n"}}) {
        const std::size_t at = config.find(from);
        // Stops here if the example configuration no longer has the line: replace() would throw on
        // npos, and a page left in English would test nothing new.
        ASSERT_NE(at, std::string::npos) << from;
        config.replace(at, std::string_view(from).size(), to);
      }
    }
    WriteBytes(dir / "QUILO.CFG", config + "HTMLSTAT site.html\r\nOUTSTAT8\r\n");  // the failed calls too
    RunResult result = RunQuiloIn(dir.path, {});
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<fs::path> pages = {dir / "site.html"};
    for (const std::string& name : DirectoryEntries(dir / "site")) {
      // Takes the pages and leaves out quilo.css and quilo-files.txt. The length is tested first
      // to keep size() - 5 from wrapping around.
      if (name.size() > 5 && name.substr(name.size() - 5) == ".html") pages.push_back(dir / "site" / name);
    }
    // Keeps the loop below from passing on a site with hardly a page in it.
    EXPECT_GE(pages.size(), 5u);
    for (const fs::path& page : pages) {
      std::string command = "tidy -errors -quiet '" + page.string() + "' >'" + (dir / "tidy.txt").string() + "' 2>&1";
      // tidy ends with 1 on warnings and 2 on errors, so a mere warning fails the test as well.
      // Its messages go to a file outside the site and are shown on failure.
      EXPECT_EQ(std::system(command.c_str()), 0) << page << "\n" << ReadBytes(dir / "tidy.txt");
    }
  }
}

TEST(WebSite, TheTitleAndTheReportsOfTheSiteAreChosenInQuiloCfg) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  fs::create_directory(dir / "www");
  RunResult result =
      RunSite(dir, kPointLog, "HTMLTITLE Old Harbour BBS 2:5020/52\r\nHTMLREPORTS 1+ 6 4\r\nOUTSTAT6 off\r\n");
  ASSERT_EQ(result.status, 0) << result.err;
  std::string index = ReadBytes(dir / "www" / "index.html");
  EXPECT_NE(
      index.find("<title>Old Harbour BBS 2:5020/52 \u2013 Quilo statistics, 01 Mar 2026 \u2013 02 Mar 2026</title>"),
      std::string::npos);
  EXPECT_NE(index.find("<h1>Old Harbour BBS 2:5020/52</h1>"), std::string::npos);
  // Report 6 and the card of the reports on pages of their own. The "+" sends report 1 to such a
  // page, though it stands on the index by default; report 4 goes there without one.
  EXPECT_EQ(Count(index, "<section class=\"report\""), 2u);
  EXPECT_NE(
      index.find("<section class=\"report\" id=\"pages\">\n<h3>On pages of their own</h3>\n<ul>\n"
                 "<li id=\"report-1\"><a href=\"index/report-1.html\">1. Summary link statistics</a> (2 rows)</li>\n"
                 "<li id=\"report-4\"><a href=\"index/report-4.html\">4. Transferred files list</a> (3 rows)</li>\n"),
      std::string::npos);
  EXPECT_NE(index.find("<section class=\"report\" id=\"report-6\">\n<h3>6. SysOp information</h3>\n<div class=scroll>"),
            std::string::npos);  // a report switched off can still be on the site
  // Report 2 is not among HTMLREPORTS, so it has no page here, while the link pages are made all
  // the same.
  EXPECT_EQ(DirectoryEntries(dir / "www" / "index"),
            (std::vector<std::string>{"1-1-1.html", "2-5020-1.7.html", "codes.html", "quilo-files.txt", "quilo.css",
                                      "report-1.html", "report-4.html"}));
  EXPECT_NE(ReadBytes(dir / "www" / "index" / "report-1.html").find("<a href=2-5020-1.7.html>2:5020/1.7</a><td>1<td>1"),
            std::string::npos);
}

TEST(WebSite, WithAHistoryStoreTheSiteShowsItsMonthsAndTheWindowAgainstTheOneBefore) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  fs::create_directory(dir / "www");
  // DAYS 1 makes the window 02 Mar alone. The log's calls of 01 Mar still reach the store, which
  // gives the comparison its other side.
  RunResult result = RunSite(dir, kPointLog, "DAYS 1\r\nHISTORY quilo.db\r\n");
  ASSERT_EQ(result.status, 0) << result.err;
  std::string index = ReadBytes(dir / "www" / "index.html");
  EXPECT_NE(index.find("<li><a href=\"#history\">History</a></li>"), std::string::npos);
  EXPECT_NE(index.find("<h2 id=\"history\">History</h2>"), std::string::npos);
  EXPECT_NE(index.find(">Traffic by month</text>"), std::string::npos);
  // The month counts all three calls, not just the window's: 2,048 + 10 + 1,000 bytes in and
  // 51,200 + 20 + 0 out.
  EXPECT_NE(index.find("<title>March 2026: In 3,058, Out 51,220</title>"), std::string::npos);
  EXPECT_NE(index.find("<tr><td>March 2026<td>1<td>3<td>3,058<td>51,220\n"), std::string::npos);
  // 02 Mar against 01 Mar.
  for (const char* row :
       {"<tr><td>All dials<td>0<td>1<td>-100.0\u00A0%\n", "<tr><td>Sessions<td>2<td>1<td>+100.0\u00A0%\n",
        "<tr><td>In<td><span title=\"1,010\">1.01\u00A0kB</span><td><span "
        "title=\"2,048\">2.05\u00A0kB</span>"
        "<td>-50.7\u00A0%\n",
        "<tr><td>Out<td><span title=\"20\">20\u00A0B</span><td><span "
        "title=\"51,200\">51.2\u00A0kB</span>"
        "<td>-100.0\u00A0%\n"}) {
    // The change is measured against the earlier day: 1,010 bytes after 2,048 is -50.7 %. Out
    // falls from 51,200 to 20, or -99.96 %, which one decimal rounds to -100.0.
    EXPECT_NE(index.find(row), std::string::npos) << row;
  }
}

TEST(WebSite, AStoreOfMoreThanThreeYearsIsDrawnByQuarter) {
  std::vector<PeriodTotals> months;
  // i = 0 gives February 2023, i = 11 January 2024 and i = 36 February 2026: 37 months on end,
  // each with one dial and 4 bytes out.
  for (int i = 0; i < 37; ++i) months.push_back({2023 + (i + 1) / 12, (i + 1) % 12 + 1, 1, 1, 2, 3, 4});
  // 36 months are the most that stay months; the 37th turns them into quarters.
  EXPECT_EQ(SitePeriods(std::vector<PeriodTotals>(months.begin(), months.begin() + 36)).size(), 36u);
  std::vector<PeriodTotals> quarters = SitePeriods(months);  // February 2023 .. February 2026
  // Four quarters for each of 2023, 2024 and 2025, and the first of 2026. Quarters follow the
  // calendar, so the first one starts in January although the store begins in February.
  ASSERT_EQ(quarters.size(), 13u);
  EXPECT_EQ(quarters[0].month, 1);
  EXPECT_EQ(quarters[0].dials, 2);  // February and March
  EXPECT_EQ(quarters[1].dials, 3);
  EXPECT_EQ(quarters[1].bytesOut, 12);
  EXPECT_EQ(quarters[12].year, 2026);
  // The last quarter is short as well: January and February 2026.
  EXPECT_EQ(quarters[12].dials, 2);
  EXPECT_EQ(PeriodName(quarters[1], WordsOf(Language::kEnglish)), "Q2 2023");
  EXPECT_EQ(PeriodName(quarters[1], WordsOf(Language::kRussian)), "2 кв. 2023");
  EXPECT_EQ(PeriodName(months[0], WordsOf(Language::kRussian)), "Февраль 2023");
}

}  // namespace quilo

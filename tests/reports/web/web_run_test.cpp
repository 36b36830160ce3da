/*
 * Runs the whole program on small logs in a scratch directory and checks the HTML site it leaves
 * behind. A test writes bt.log and a QUILO.CFG with an HTMLSTAT line, runs the program there
 * without arguments, then reads back the exit status, the directory listings and the text of the
 * pages. The expected dates rest on a run dated 02 Mar 2026, so a test first skips itself where
 * faketime is missing. HTMLSTAT names the index page; the site's other pages go into a directory
 * beside it, named like the page without its extension.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "reports/web/web_text.hpp"
#include "support/programs.hpp"
#include "support/scratch.hpp"
#include "text/cp866.hpp"

namespace quilo {

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(QUILO_FIXTURES) / "reports";

// Goes on behind each hit, so hits do not overlap. `what` must not be empty: the search would then
// find the same place for ever.
std::size_t Count(const std::string& text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

// A run of a fixture log with the configuration lines given after LOG and DAYS 2.
RunResult RunFixture(const ScratchDir& dir, const std::string& language, const std::string& config) {
  // copy_file fails when its target exists, so a scratch directory serves one call of this helper.
  fs::copy_file(kFixtures / language / (language + ".log"), dir / "bt.log");
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nDAYS 2\r\n" + config);
  return RunQuiloIn(dir.path, {});
}

}  // namespace

TEST(WebPageRun, ADatedSiteHoldsTheReportsThatAreOnWithALinkPageForEachLink) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  // HTMLSTAT date names the page after the day of the run, 20260302.htm. With OUTSTAT2 off, report
  // 2 has to be missing as quilo2.out, as a page and as a section of the index.
  RunResult result = RunFixture(dir, "english", "LANGUAGE ENG\r\nHTMLSTAT date\r\nOUTSTAT2 off\r\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(DirectoryEntries(dir.path),
            (std::vector<std::string>{"20260302", "20260302.htm", "QUILO.CFG", "bt.log", "quilo1.out", "quilo3.out",
                                      "quilo4.out", "quilo5.out", "quilo6.out", "quilo7.out"}));
  // An address becomes a file name by turning its colon and slash into hyphens; the dot of a point
  // stays, so 2:5020/52.7 is 2-5020-52.7.html.
  EXPECT_EQ(DirectoryEntries(dir / "20260302"),
            (std::vector<std::string>{"1-234-5.html", "2-5020-52.7.html", "2-5020-52.html", "codes.html",
                                      "quilo-files.txt", "quilo.css", "report-4.html"}));
  std::string page = ReadBytes(dir / "20260302.htm");
  EXPECT_NE(page.find("<html lang=\"en\">"), std::string::npos);
  EXPECT_NE(page.find("<h1>bt.log</h1>"), std::string::npos);  // no title of its own: the log's name
  EXPECT_NE(page.find("Report window: 01 Mar 2026 \u2013 02 Mar 2026"), std::string::npos);
  EXPECT_NE(page.find("Made: 02 Mar 2026 12:00"), std::string::npos);
  EXPECT_NE(page.find("Outgoing calls</span><span class=\"figure\">3<"), std::string::npos);
  EXPECT_NE(page.find("On-line</span><span class=\"figure\">00:03:01<"), std::string::npos);
  EXPECT_EQ(Count(page, "<svg "), 4u);
  // Report 2 is switched off and report 4 has its own page, so neither has a section here. Report
  // 8 does have one, although the listing above shows no quilo8.out.
  for (int report : {1, 3, 5, 6, 7, 8}) {
    SCOPED_TRACE(report);
    std::string id = "report-" + std::to_string(report);
    EXPECT_NE(page.find("<li><a href=\"#" + id + "\">"), std::string::npos);
    EXPECT_NE(page.find("<section class=\"report\" id=\"" + id + "\">"), std::string::npos);
  }
  // The files list is on a page of its own: the contents lead there, and the card of such pages counts its rows.
  EXPECT_NE(page.find("<li><a href=\"20260302/report-4.html\">4. Transferred files list</a></li>"), std::string::npos);
  EXPECT_NE(page.find("<li id=\"report-4\"><a href=\"20260302/report-4.html\">4. Transferred files list</a> (4 rows)"
                      "</li>"),
            std::string::npos);
  // The short reports stand on the index, the files list on a page of its own.
  EXPECT_NE(page.find("<td><a href=20260302/2-5020-52.7.html>2:5020/52.7</a><td>0<td>0<td>"
                      "1<td>0<td>300<td>102,400<td>"
                      "00:01:27<td>1180\n"),
            std::string::npos);
  EXPECT_NE(page.find("<a href=\"20260302/report-4.html\">"), std::string::npos);
  EXPECT_EQ(page.find("id=\"report-2\""), std::string::npos);
  EXPECT_EQ(page.find("Inbound/outbound"), std::string::npos);
}

TEST(WebPageRun, ARussianLogGivesARussianPage) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  // No LANGUAGE line is given, and the page still has to come out in Russian.
  RunResult result = RunFixture(dir, "russian", "HTMLSTAT stat.html\r\n");
  ASSERT_EQ(result.status, 0) << result.err;
  std::string page = ReadBytes(dir / "stat.html");
  EXPECT_NE(page.find("<html lang=\"ru\">"), std::string::npos);
  EXPECT_NE(page.find("Окно отчёта: 01 марта 2026 \u2013 02 марта 2026"), std::string::npos);
  EXPECT_NE(page.find("Исходящие звонки"), std::string::npos);
  EXPECT_NE(page.find(">Нагрузка по часам суток</text>"), std::string::npos);
  EXPECT_NE(page.find("Татьяна Соколова"), std::string::npos);  // report 6, from CP866
}

TEST(WebPageRun, NamesFromTheLogAreShownAndNeverRun) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  // The sysop, the mailer and the station are free text from the other side, and each ends up in
  // the pages. The first two carry markup, the third control bytes.
  WriteBytes(dir / "bt.log", CrLfLines({
                                 "02 Mar 10:00:00 + Incoming call: 33600/ARQ/V34",
                                 "02 Mar 10:00:03 * Sysop: <script>alert(1)</script>, 1-555",
                                 "02 Mar 10:00:04 * 2:2/2@fidonet, using \"><img src=x onerror=alert(1)>",
                                 "02 Mar 10:00:05 * Station: \x01\x1b[2J",
                                 "02 Mar 10:01:00 * # 2:2/2 [10/20] 00:00:58, avg 8 cps",
                             }));
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 1\r\nHTMLSTAT page.htm\r\n");
  RunResult result = RunQuiloIn(dir.path, {});
  ASSERT_EQ(result.status, 0) << result.err;
  std::string page = ReadBytes(dir / "page.htm");
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<img"), std::string::npos);
  // The text must be there in its escaped form too; the two checks above would also pass on a page
  // that had dropped the names.
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);         // report 6
  EXPECT_NE(page.find("&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);  // chart and report 7
  std::string link = ReadBytes(dir / "page" / "2-2-2.html");
  EXPECT_EQ(link.find("<script"), std::string::npos);
  EXPECT_EQ(link.find("<img"), std::string::npos);
  EXPECT_NE(link.find("<dt>SysOp</dt><dd>&lt;script&gt;alert(1)&lt;/script&gt;</dd>"), std::string::npos);
  // On a link's page the two control bytes 01 and 1B show as one question mark each, and the
  // printable rest of the sequence stays.
  EXPECT_NE(link.find("<dt>Station</dt><dd>??[2J</dd>"), std::string::npos);
}

TEST(WebPageRun, AWindowWithoutCallsGivesTheHeadEmptyChartsAndTheReports) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  WriteBytes(dir / "bt.log", "01 Feb 10:00:00 + Incoming call: 33600/ARQ/V34\r\n");  // outside the window
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 2\r\nHTMLSTAT page.htm\r\n");
  RunResult result = RunQuiloIn(dir.path, {});
  ASSERT_EQ(result.status, 0) << result.err;
  std::string page = ReadBytes(dir / "page.htm");
  EXPECT_NE(page.find("Links</span><span class=\"figure\">0<"), std::string::npos);
  EXPECT_EQ(Count(page, ">no calls</text>"), 4u);
  EXPECT_EQ(Count(page, "<g><title>"), 0u);
  // Six reports stand on the index (1, 3, 5, 6, 7 and 8); the seventh section is the card that
  // leads to the pages of reports 2 and 4.
  EXPECT_EQ(Count(page, "<section class=\"report\""), 7u);
  EXPECT_EQ(DirectoryEntries(dir / "page"),
            (std::vector<std::string>{"codes.html", "quilo-files.txt", "quilo.css", "report-2.html", "report-4.html"}));
}

TEST(WebPageRun, APageThatCannotBeWrittenFailsWithOneLineBeforeAnythingIsWritten) {
  SKIP_WITHOUT_FAKETIME();
  struct PageCase {
    const char* name;
    const char* error;
  };
  const PageCase kCases[] = {
      {"web", "QUILO.CFG:4: HTMLSTAT web: it is a directory: name a file\n"},
      {"fifo", "QUILO.CFG:4: HTMLSTAT fifo: it is not a regular file: name a file\n"},
      // The site makes its own directory, one level deep: a path missing further up is named.
      {"no\\where\\page.htm",
       "QUILO.CFG:4: HTMLSTAT no/where/page.htm: the directory no/where does not exist: create it\n"},
  };
  for (const PageCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    fs::create_directory(dir / "web");
    // Opening a fifo for writing waits for a reader, so a program that tried it instead of looking
    // at the file's type first would hang here.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    RunResult result = RunFixture(dir, "english", std::string("LANGUAGE ENG\r\nHTMLSTAT ") + c.name + "\r\n");
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.err, c.error);
    // Just what the test itself put there: not even the quiloN.out text reports may be written
    // before the page's path is checked.
    EXPECT_EQ(DirectoryEntries(dir.path), (std::vector<std::string>{"QUILO.CFG", "bt.log", "fifo", "web"}));
    EXPECT_EQ(DirectoryEntries(dir / "web"), std::vector<std::string>{});
  }
}

}  // namespace quilo

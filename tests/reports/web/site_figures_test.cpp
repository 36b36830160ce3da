// One number for one thing: a figure that a page names (a card's label, a
// table's head, a row of the window against the one before) has one value over
// the same days wherever the site shows it, the index, the links' pages and
// the reports' own pages alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/scratch.hpp"

namespace quilo {

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(QUILO_FIXTURES) / "reports";

// A cell's figure as a reader takes it: before a time in brackets, the exact
// count of its tooltip when it has one, else its text without markup.
std::string FigureOf(std::string cell) {
  if (std::size_t bracket = cell.find(" ("); bracket != std::string::npos) cell.resize(bracket);
  static const std::regex kTitle("title=\"([^\"]*)\"");
  std::smatch title;
  if (std::regex_search(cell, title, kTitle)) return title[1];
  static const std::regex kTag("<[^>]*>");
  cell = std::regex_replace(cell, kTag, "");
  while (!cell.empty() && (cell.back() == '\n' || cell.back() == ' ')) cell.pop_back();
  return cell;
}

// A number of a figure, its digit groups joined.
long long NumberOf(const std::string& figure) {
  std::string digits;
  for (char c : figure) {
    if ((c >= '0' && c <= '9') || c == '-') digits += c;
  }
  return digits.empty() ? 0 : std::stoll(digits);
}

// The totals cards of a page: each label's figure.
std::map<std::string, std::string> CardsOf(const std::string& page) {
  std::map<std::string, std::string> cards;
  static const std::regex kCard(R"(<li><span class="label">([^<]*)</span><span class="figure">(.*)</span></li>)");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), kCard); it != std::sregex_iterator(); ++it) {
    cards[(*it)[1]] = FigureOf((*it)[2]);
  }
  return cards;
}

// A table of a page as its rows of figures, with the names of its columns.
struct Table {
  std::vector<std::string> head;
  std::vector<std::vector<std::string>> body;
  std::vector<std::vector<std::string>> foot;
  // The figure of the column named `name` in the row, or "" when it has none.
  std::string Of(const std::vector<std::string>& row, const std::string& name) const {
    for (std::size_t i = 0; i < head.size() && i < row.size(); ++i) {
      if (head[i] == name) return row[i];
    }
    return "";
  }
};

// The figures of a row's cells of the tag ("td", "th"), with or without attributes.
std::vector<std::string> CellsOf(const std::string& row, const std::string& tag) {
  std::vector<std::string> cells;
  const std::regex open("<" + tag + "( [^>]*)?>");
  std::vector<std::pair<std::size_t, std::size_t>> starts;  // where each cell's tag begins and its content
  for (auto it = std::sregex_iterator(row.begin(), row.end(), open); it != std::sregex_iterator(); ++it) {
    starts.emplace_back(it->position(), it->position() + it->length());
  }
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1].first : row.size();
    cells.push_back(FigureOf(row.substr(starts[i].second, end - starts[i].second)));
  }
  return cells;
}

// Every table of the class on the page, in their order.
std::vector<Table> TablesOf(const std::string& page, const std::string& cls) {
  std::vector<Table> tables;
  // The class is the report's, then the looks of its cells ("fn", "ft") when they are not text.
  const std::string open = "<table class=" + cls;
  for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
    const std::string_view rest = std::string_view(page).substr(at + open.size(), 2);
    if (!rest.starts_with(">") && rest != " f") continue;
    const std::string html = page.substr(at, page.find("</table>", at) - at);
    Table table;
    std::size_t head = html.find("<thead>");
    table.head = CellsOf(html.substr(head, html.find("</thead>") - head), "th");
    std::vector<std::vector<std::string>>* rows = &table.body;
    std::size_t line = html.find('\n');
    while (line != std::string::npos) {
      std::size_t end = html.find('\n', line + 1);
      const std::string text = html.substr(line + 1, end == std::string::npos ? end : end - line - 1);
      if (text == "<tfoot>") rows = &table.foot;
      // A heading row (the day of the rows after it) holds no figures.
      const bool heading = text.rfind("<tr><th", 0) == 0;
      if (!heading && (text.rfind("<tr>", 0) == 0 || text.rfind("<tr class=", 0) == 0)) {
        rows->push_back(CellsOf(text, "td"));
      }
      line = end;
    }
    tables.push_back(std::move(table));
  }
  return tables;
}

// Every figure that a page names, by its name: a name whose figures differ gives two values.
using Named = std::map<std::string, std::set<std::string>>;

void AddNamed(Named& named, const std::string& name, const std::string& figure) {
  if (!name.empty() && !figure.empty()) named[name].insert(figure);
}

void ExpectOneValueEach(const Named& named, const std::string& where) {
  for (const auto& [name, figures] : named) {
    std::string all;
    for (const std::string& figure : figures) all += " [" + figure + "]";
    EXPECT_EQ(figures.size(), 1u) << where << ": " << name << all;
  }
}

// The figures of the index over the window: its cards, the totals of report 1 and the
// window's column against the one before.
Named WindowFigures(const std::string& index) {
  Named named;
  for (const auto& [label, figure] : CardsOf(index)) AddNamed(named, label, figure);
  for (const Table& table : TablesOf(index, "r1")) {
    if (!table.head.empty() && table.head[0] == "Address") {
      for (const auto& row : table.foot) {
        for (std::size_t i = 1; i + 1 < table.head.size() && i < row.size(); ++i) {
          AddNamed(named, table.head[i], row[i]);
        }
      }
    }
  }
  for (const Table& table : TablesOf(index, "hw")) {
    if (table.head.size() > 1 && table.head[1] == "This window") {
      for (const auto& row : table.body) {
        if (row.size() > 1) AddNamed(named, row[0], row[1]);
      }
    }
  }
  return named;
}

// The report 1 row of each address on the index.
std::map<std::string, std::vector<std::string>> SummaryRows(const std::string& index, Table& summary) {
  std::map<std::string, std::vector<std::string>> rows;
  for (const Table& table : TablesOf(index, "r1")) {
    if (table.head.empty() || table.head[0] != "Address") continue;
    summary = table;
    for (const auto& row : table.body) {
      if (!row.empty()) rows[row[0]] = row;
    }
  }
  return rows;
}

// The calls of a page of the call history, by their rows and their bytes in.
struct HistoryRows {
  long long rows = 0;
  long long bytesIn = 0;
  long long bytesOut = 0;
};

// The rows of the history's page (its tables of the class), or of the pages it lists, each
// as many as the list says.
HistoryRows HistoryRowsOf(const fs::path& page, const std::string& cls = "r2") {
  const std::string html = ReadBytes(page);
  HistoryRows sum;
  for (const Table& table : TablesOf(html, cls)) {
    for (const auto& call : table.body) {
      sum.bytesIn += NumberOf(table.Of(call, "In"));
      sum.bytesOut += NumberOf(table.Of(call, "Out"));
      ++sum.rows;
    }
  }
  static const std::regex kListed(R"re(<li><a href="([^"]+)">[^<]*</a> \(([0-9,]+) rows\)</li>)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kListed); it != std::sregex_iterator(); ++it) {
    if ((*it)[1].str().find("_f_") != std::string::npos) continue;  // a link's files by month
    const HistoryRows part = HistoryRowsOf(page.parent_path() / (*it)[1].str(), cls);
    EXPECT_EQ(part.rows, NumberOf((*it)[2])) << (*it)[1];
    sum.rows += part.rows;
    sum.bytesIn += part.bytesIn;
    sum.bytesOut += part.bytesOut;
  }
  return sum;
}

// Checks every page of the site at www/index.html against the index.
void ExpectOneNumberForOneThing(const fs::path& www) {
  const std::string index = ReadBytes(www / "index.html");
  ExpectOneValueEach(WindowFigures(index), "index");
  const std::map<std::string, std::string> cards = CardsOf(index);
  EXPECT_FALSE(cards.empty());
  // The store's sessions of the window are the sessions of the head, both ways.
  for (const Table& table : TablesOf(index, "hw")) {
    if (table.head.size() < 2 || table.head[1] != "This window") continue;
    for (const auto& row : table.body) {
      if (row.size() > 1 && row[0] == "Sessions") {
        EXPECT_EQ(NumberOf(row[1]), NumberOf(cards.at("Outgoing sessions")) + NumberOf(cards.at("Incoming sessions")));
      }
    }
  }

  Table summary;
  const std::map<std::string, std::vector<std::string>> summaryRows = SummaryRows(index, summary);
  EXPECT_FALSE(summaryRows.empty());
  // A link's page: its cards are its row of report 1, its calls add up to its sessions and
  // bytes, its failed calls are its rows of report 8.
  // Report 8 on the index, or on its page and the pages of its months.
  std::vector<Table> failedOfSite = TablesOf(index, "r8");
  for (const auto& entry : fs::directory_iterator(www / "index")) {
    if (entry.path().filename().string().rfind("report-8", 0) != 0) continue;
    for (Table& table : TablesOf(ReadBytes(entry.path()), "r8")) failedOfSite.push_back(std::move(table));
  }
  std::size_t linkPages = 0;
  for (const auto& entry : fs::directory_iterator(www / "index")) {
    const std::string page = ReadBytes(entry.path());
    // A link's own page, not one of the pages of its months.
    static const std::regex kLinkTitle("<h1>Link ([^<,]*)</h1>");
    std::smatch title;
    if (!std::regex_search(page, title, kLinkTitle)) continue;
    const std::string address = title[1];
    SCOPED_TRACE(address);
    ++linkPages;
    ASSERT_EQ(summaryRows.count(address), 1u);
    const std::vector<std::string>& row = summaryRows.at(address);
    const std::map<std::string, std::string> linkCards = CardsOf(page);
    for (const auto& [label, figure] : linkCards) {
      const std::string inSummary = summary.Of(row, label);
      if (!inSummary.empty()) {
        EXPECT_EQ(figure, inSummary) << label;
      }
    }
    const HistoryRows calls = HistoryRowsOf(entry.path(), "r2-own");
    EXPECT_EQ(calls.rows, NumberOf(linkCards.at("Outgoing sessions")) + NumberOf(linkCards.at("Incoming sessions")));
    EXPECT_EQ(calls.bytesIn, NumberOf(linkCards.at("In")));
    EXPECT_EQ(calls.bytesOut, NumberOf(linkCards.at("Out")));
    for (const Table& files : TablesOf(page, "r4-own")) EXPECT_EQ(files.head.at(1), "Duration");
    std::vector<std::vector<std::string>> failedRows;
    // A link's page leaves out the address of its rows, its own.
    for (const Table& table : TablesOf(page, "r8-own")) failedRows = table.body;
    for (auto& failed : failedRows) failed.insert(failed.begin(), address);
    std::vector<std::vector<std::string>> failedOfLink;
    for (const Table& table : failedOfSite) {
      for (const auto& failed : table.body) {
        if (!failed.empty() && failed[0] == address) failedOfLink.push_back(failed);
      }
    }
    // The pages of report 8's months come in any order.
    std::sort(failedRows.begin(), failedRows.end());
    std::sort(failedOfLink.begin(), failedOfLink.end());
    EXPECT_EQ(failedRows, failedOfLink);
  }
  EXPECT_EQ(linkPages, summaryRows.size());

  // The top tens' figures are the links' figures of report 1.
  for (const Table& table : TablesOf(index, "r5")) {
    for (const auto& ranked : table.body) {
      ASSERT_FALSE(ranked.empty());
      ASSERT_EQ(summaryRows.count(ranked[0]), 1u) << ranked[0];
      for (std::size_t i = 1; i < table.head.size() && i < ranked.size(); ++i) {
        const std::string inSummary = summary.Of(summaryRows.at(ranked[0]), table.head[i]);
        if (!inSummary.empty()) {
          EXPECT_EQ(ranked[i], inSummary) << ranked[0] << " " << table.head[i];
        }
      }
    }
  }

  // The charts' tooltips: the calls by hour add up to the sessions, the bytes by day to the window's, and
  // a top link's bytes are its row's.
  long long incoming = 0, outgoing = 0, dayIn = 0, dayOut = 0;
  static const std::regex kHour(R"(<title>\d\d:00: Incoming ([\d,]+), Outgoing ([\d,]+)</title>)");
  for (auto it = std::sregex_iterator(index.begin(), index.end(), kHour); it != std::sregex_iterator(); ++it) {
    incoming += NumberOf((*it)[1]);
    outgoing += NumberOf((*it)[2]);
  }
  EXPECT_EQ(incoming, NumberOf(cards.at("Incoming sessions")));
  EXPECT_EQ(outgoing, NumberOf(cards.at("Outgoing sessions")));
  static const std::regex kBytes(R"(<title>([^<]*): In ([\d,]+), Out ([\d,]+)</title>)");
  static const std::regex kDay(R"(\d\d [^\d]+ \d{4}.*)");
  for (auto it = std::sregex_iterator(index.begin(), index.end(), kBytes); it != std::sregex_iterator(); ++it) {
    const std::string what = (*it)[1];
    if (summaryRows.count(what) > 0) {
      EXPECT_EQ((*it)[2], summary.Of(summaryRows.at(what), "In")) << what;
      EXPECT_EQ((*it)[3], summary.Of(summaryRows.at(what), "Out")) << what;
    } else if (std::regex_match(what, kDay)) {
      dayIn += NumberOf((*it)[2]);
      dayOut += NumberOf((*it)[3]);
    }
  }
  EXPECT_EQ(dayIn, NumberOf(cards.at("In")));
  EXPECT_EQ(dayOut, NumberOf(cards.at("Out")));

  // The call history's pages hold a row for each call, which add up to the window's bytes: its page,
  // or the pages of its months (and of a long month's days) that it lists with their rows.
  const HistoryRows history = HistoryRowsOf(www / "index" / "report-2.html");
  EXPECT_EQ(history.bytesIn, NumberOf(cards.at("In")));
  static const std::regex kRows(R"(report-2\.html">2\. [^<]*</a> \(([0-9,]+) rows\))");
  std::smatch count;
  ASSERT_TRUE(std::regex_search(index, count, kRows));
  EXPECT_EQ(history.rows, NumberOf(count[1]));
}

// A run over the log in bt.log with a site, the DAYS given and the settings in `more`,
// whose every page is then checked; gives the index.
std::string RunAndCheckSite(const ScratchDir& dir, const std::string& days, const std::string& more = "") {
  WriteBytes(dir / "QUILO.CFG",
             "LOG bt.log\r\nDAYS " + days + "\r\nLANGUAGE ENG\r\nHTMLSTAT www/index.html\r\n" + more);
  RunResult result = RunQuiloIn(dir.path, {});
  EXPECT_EQ(result.status, 0) << result.err;
  if (result.status == 0) ExpectOneNumberForOneThing(dir / "www");
  return ReadBytes(dir / "www" / "index.html");
}

// The generator's log of the options, as bt.log in the directory.
void GenerateLog(const ScratchDir& dir, const std::string& options) {
  const std::string generate = std::string(QUILO_LOGGEN) + " " + options + " > '" + (dir / "bt.log").string() + "'";
  ASSERT_EQ(std::system(generate.c_str()), 0);
}

}  // namespace

TEST(SiteFigures, DialsToAddressesThatNeverAnsweredAreNotTheOutgoingCallsOfTheLinks) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  // 2:5020/2 is dialled five times and never answers: the store counts those dials, the links do not.
  fs::copy_file(kFixtures / "failed_calls" / "english.log", dir / "bt.log");
  const std::string index = RunAndCheckSite(dir, "3", "HISTORY quilo.db\r\n");
  EXPECT_NE(index.find("Outgoing calls</span><span class=\"figure\">4<"), std::string::npos);
  std::vector<std::vector<std::string>> windowRows, monthRows;
  for (const Table& table : TablesOf(index, "hp")) {
    if (!table.head.empty() && table.head[0] == "Month") monthRows = table.body;
  }
  for (const Table& table : TablesOf(index, "hw")) {
    if (table.head.size() > 1 && table.head[1] == "This window") windowRows = table.body;
  }
  ASSERT_FALSE(windowRows.empty());
  EXPECT_EQ(windowRows[0], (std::vector<std::string>{"All dials", "9", "0", "\u2014"}));
  // The store holds the window's days alone: its one month is the window.
  EXPECT_EQ(monthRows, (std::vector<std::vector<std::string>>{{"March 2026", "9", "3", "115", "225"}}));
}

TEST(SiteFigures, AGeneratedLogOfWeeksGivesOneNumberForOneThingOnEveryPage) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  ASSERT_NO_FATAL_FAILURE(GenerateLog(dir, "--size 1M --days 40 --links 40 --end 2026-03-02 --seed 7"));
  const std::string index = RunAndCheckSite(dir, "14", "HISTORY quilo.db\r\n");
  EXPECT_NE(index.find("<h3 id=\"window-before\">"), std::string::npos);
}

TEST(SiteFigures, TheMonthsAndDaysOfALongHistoryAddUpToItsCalls) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  // Some 13,000 calls in 20 days: February's more than 3,000 go to a page a day.
  ASSERT_NO_FATAL_FAILURE(GenerateLog(dir, "--size 4M --days 20 --links 40 --end 2026-03-02 --seed 3"));
  RunAndCheckSite(dir, "20");
  EXPECT_TRUE(fs::is_regular_file(dir / "www" / "index" / "report-2_m2026-02.html"));
  EXPECT_TRUE(fs::is_regular_file(dir / "www" / "index" / "report-2_d2026-02-20.html"));
}

TEST(SiteFigures, AddressesAndNamesStandWholeWhereTheReportsCutThem) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  // An address of 26 characters (the reports' column holds 22) and a file name of 24 (their column 18).
  const std::string address = "21:7630/9623.1234567890123";
  WriteBytes(dir / "bt.log", CrLfLines({"02 Mar 09:00:00 + Incoming call: 33600/ARQ/V34",
                                        "02 Mar 09:00:14 * " + address + "@fidonet, using Skiff 2.51/386",
                                        "02 Mar 09:00:20 * RECV: [nodelist_of_the_zone.z99] 2048 OK: 00:02, 1024 cps",
                                        "02 Mar 09:01:10 * # " + address + " [2048/0] 00:00:58, avg 35 cps", ""}));
  const std::string index = RunAndCheckSite(dir, "1");
  const std::vector<Table> topTens = TablesOf(index, "r5");
  ASSERT_EQ(topTens.size(), 4u);
  for (const Table& table : topTens) EXPECT_EQ(table.body.at(0).at(0), address);
  EXPECT_EQ(ReadBytes(dir / "quilo5.out").find(address), std::string::npos);  // the text report keeps its column
  for (const char* page : {"index/report-4.html", "index/21-7630-9623.1234567890123.html"}) {
    EXPECT_NE(ReadBytes(dir / "www" / page).find("<td>NODELIST_OF_THE_ZONE.Z99<"), std::string::npos) << page;
  }
}

}  // namespace quilo

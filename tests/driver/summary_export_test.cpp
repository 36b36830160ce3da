#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/scratch.hpp"
#include "text/clock_text.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(QUILO_FIXTURES) / "reports";

// A strict reader of one JSON value into its scalars by path ("links[0].address"):
// strings unquoted, numbers and words as written. Anything that is not JSON
// (a trailing comma, an unclosed string, text after the value) fails the read.
class FlatJson {
 public:
  explicit FlatJson(const std::string& text) : text_(text) {
    Blanks();
    ok_ = Value("") && (Blanks(), at_ == text_.size());
  }
  bool ok() const { return ok_; }
  const std::map<std::string, std::string>& values() const { return values_; }
  // How many elements the array at the path holds.
  std::size_t Count(const std::string& path) const {
    std::size_t n = 0;
    while (HasPrefix(path + "[" + std::to_string(n) + "]")) ++n;
    return n;
  }
  bool HasPrefix(const std::string& path) const {
    auto found = values_.lower_bound(path);
    return found != values_.end() && found->first.compare(0, path.size(), path) == 0;
  }
  long long Number(const std::string& path) const {
    auto found = values_.find(path);
    return found == values_.end() ? -1 : std::stoll(found->second);
  }
  std::string Text(const std::string& path) const {
    auto found = values_.find(path);
    return found == values_.end() ? "(absent)" : found->second;
  }

 private:
  void Blanks() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  bool Take(char c) {
    Blanks();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool String(std::string& out) {
    if (!Take('"')) return false;
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c == '\\') {
        if (at_ >= text_.size()) return false;
        c = text_[at_++];
        if (c == 'u') {
          if (at_ + 4 > text_.size()) return false;
          at_ += 4;
          c = '?';
        } else if (std::string("\"\\/bfnrt").find(c) == std::string::npos) {
          return false;
        }
      }
      out += c;
    }
    return at_++ < text_.size();
  }
  bool Value(const std::string& path) {
    Blanks();
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '{') {
      ++at_;
      if (Take('}')) return true;
      do {
        std::string name;
        if (!String(name) || !Take(':') || !Value(path.empty() ? name : path + "." + name)) return false;
      } while (Take(','));
      return Take('}');
    }
    if (c == '[') {
      ++at_;
      if (Take(']')) return true;
      int index = 0;
      do {
        if (!Value(path + "[" + std::to_string(index++) + "]")) return false;
      } while (Take(','));
      return Take(']');
    }
    std::string scalar;
    if (c == '"') {
      if (!String(scalar)) return false;
    } else {
      while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '-')) {
        scalar += text_[at_++];
      }
      const bool number = !scalar.empty() && scalar.find_first_not_of("-0123456789") == std::string::npos;
      if (!number && scalar != "true" && scalar != "false" && scalar != "null") return false;
    }
    values_[path] = scalar;
    return true;
  }

  const std::string& text_;
  std::size_t at_ = 0;
  bool ok_ = false;
  std::map<std::string, std::string> values_;
};

// A figure of the report as its cell shows it: digits without their grouping commas.
long long CellNumber(std::string_view cell) {
  std::string digits;
  for (char c : cell) {
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  }
  return digits.empty() ? -1 : std::stoll(digits);
}

// The rows of a report's table whose first cell holds counts only: the cells
// between the box's bars (CP866 0xB3), blanks trimmed, each count of the first
// cell (four columns each) before them.
std::vector<std::vector<std::string>> TableRows(const std::string& report) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : TextLines(report, "\r\n")) {
    std::vector<std::string> cells;
    for (std::size_t at = 0; at <= line.size();) {
      std::size_t bar = std::min(line.find('\xB3', at), line.size());
      cells.push_back(line.substr(at, bar - at));
      at = bar + 1;
    }
    if (cells.size() < 3 || !cells[0].empty() || cells[1].find_first_of("0123456789") == std::string::npos ||
        cells[1].find_first_not_of(" 0123456789") != std::string::npos) {
      continue;
    }
    std::vector<std::string> row;
    for (std::size_t k = 0; k + 4 <= cells[1].size(); k += 4) row.emplace_back(TrimBlanks(cells[1].substr(k, 4)));
    for (std::size_t k = 2; k + 1 < cells.size(); ++k) row.emplace_back(TrimBlanks(cells[k]));
    rows.push_back(row);
  }
  return rows;
}

// A row of the summary link statistics' table.
struct ReportRow {
  long long calls, outgoing, incoming, aborted;
  std::string address;
  long long bytesIn, bytesOut, onlineSeconds;
  std::string cps;
};

// The rows of the table, the links' and last the totals'; the legend's session times.
std::vector<ReportRow> ReportRows(const std::string& report, long long& outgoingSeconds, long long& incomingSeconds) {
  for (const std::string& line : TextLines(report, "\r\n")) {
    if (std::size_t at = line.find("sessions: "); at != std::string::npos) {
      (line.find("Outgoing") != std::string::npos ? outgoingSeconds : incomingSeconds) =
          ParseClock(line.substr(at + 10));
    }
  }
  std::vector<ReportRow> rows;
  for (const std::vector<std::string>& cells : TableRows(report)) {
    if (cells.size() != 9) continue;
    rows.push_back({CellNumber(cells[0]), CellNumber(cells[1]), CellNumber(cells[2]), CellNumber(cells[3]), cells[4],
                    CellNumber(cells[5]), CellNumber(cells[6]), ParseClock(cells[7]), cells[8]});
  }
  return rows;
}

// What every totals object of the summary holds; the dial attempts only per link and for all links.
const std::vector<std::string> kSessionMembers = {"sessions",      "outgoing", "incoming",        "aborted",
                                                  "bytesIn",       "bytesOut", "incomingSeconds", "outgoingSeconds",
                                                  "onlineSeconds", "cps"};

void ExpectMembers(const FlatJson& json, const std::string& object, std::vector<std::string> members) {
  for (const std::string& member : members) {
    EXPECT_TRUE(json.values().count(object + "." + member)) << object << " lacks " << member;
  }
}

}  // namespace

// The figures of a run's window, in both wordings: what the summary link
// statistics of the same window show, per link and of all links, and days and
// months that add up to those totals.
TEST(SummaryExport, GivesTheFiguresOfTheSummaryReportAsJson) {
  SKIP_WITHOUT_FAKETIME();
  struct Wording {
    const char* fixture;
    const char* settings;
  };
  const Wording kWordings[] = {
      {"english", "LOG english.log\r\nLANGUAGE ENG\r\nDAYS 2\r\nCUTLOG 0\r\nARCLOG 0\r\n"},
      {"russian", "LOG russian.log\r\nDAYS 2\r\nCUTLOG 0\r\nARCLOG 0\r\n"},
  };
  for (const Wording& wording : kWordings) {
    SCOPED_TRACE(wording.fixture);
    ScratchDir dir;
    const std::string log = std::string(wording.fixture) + ".log";
    std::filesystem::copy_file(kFixtures / wording.fixture / log, dir / log);
    WriteBytes(dir / "QUILO.CFG", wording.settings);
    RunResult run = RunQuiloIn(dir.path, {"-q"});
    ASSERT_EQ(run.status, 0) << run.err;
    RunResult exported = RunQuiloIn(dir.path, {"--export", "summary"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.err, "");
    const FlatJson json(exported.out);
    ASSERT_TRUE(json.ok()) << exported.out;
    EXPECT_EQ(json.Text("format"), "1");
    EXPECT_EQ(json.Text("export"), "summary");
    EXPECT_EQ(json.Text("from"), "2026-03-01");
    EXPECT_EQ(json.Text("to"), "2026-03-02");

    long long outgoingSeconds = -1;
    long long incomingSeconds = -1;
    const std::vector<ReportRow> rows = ReportRows(ReadBytes(dir / "quilo1.out"), outgoingSeconds, incomingSeconds);
    ASSERT_GE(rows.size(), 2u);
    ASSERT_EQ(json.Count("links"), rows.size() - 1);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const bool total = k + 1 == rows.size();
      const std::string object = total ? "totals" : "links[" + std::to_string(k) + "]";
      SCOPED_TRACE(object);
      std::vector<std::string> members = kSessionMembers;
      members.push_back("calls");
      members.push_back(total ? "links" : "address");
      ExpectMembers(json, object, members);
      const ReportRow& row = rows[k];
      if (!total) {
        EXPECT_EQ(json.Text(object + ".address"), row.address);
      }
      EXPECT_EQ(json.Number(object + ".calls"), row.calls);
      EXPECT_EQ(json.Number(object + ".outgoing"), row.outgoing);
      EXPECT_EQ(json.Number(object + ".incoming"), row.incoming);
      EXPECT_EQ(json.Number(object + ".aborted"), row.aborted);
      EXPECT_EQ(json.Number(object + ".bytesIn"), row.bytesIn);
      EXPECT_EQ(json.Number(object + ".bytesOut"), row.bytesOut);
      EXPECT_EQ(json.Number(object + ".onlineSeconds"), row.onlineSeconds);
      // The report's CPS column holds four digits: a faster link shows 9999.
      EXPECT_EQ(std::to_string(std::min(json.Number(object + ".cps"), 9999LL)), row.cps);
    }
    EXPECT_EQ(json.Number("totals.links"), static_cast<long long>(rows.size() - 1));
    EXPECT_EQ(json.Number("totals.outgoingSeconds"), outgoingSeconds);
    EXPECT_EQ(json.Number("totals.incomingSeconds"), incomingSeconds);

    // The days and the months each add up to the totals of all links.
    for (const char* period : {"days", "months"}) {
      SCOPED_TRACE(period);
      const std::size_t count = json.Count(period);
      ASSERT_GE(count, 1u);
      for (const std::string& member : kSessionMembers) {
        if (member == "cps") continue;
        long long sum = 0;
        for (std::size_t k = 0; k < count; ++k) {
          const std::string object = std::string(period) + "[" + std::to_string(k) + "]";
          ExpectMembers(json, object, {member, period == std::string("days") ? "day" : "month"});
          sum += json.Number(object + "." + member);
        }
        EXPECT_EQ(sum, json.Number("totals." + member)) << member;
      }
    }
    EXPECT_EQ(json.Text("months[0].month"), "2026-03");

    // Each top ten ranks every link (fewer than ten here) by its figure, largest first.
    for (const auto& [ranking, figure] : std::vector<std::pair<std::string, std::string>>{
             {"online", "onlineSeconds"}, {"in", "bytesIn"}, {"out", "bytesOut"}, {"cps", "cps"}}) {
      SCOPED_TRACE(ranking);
      const std::string list = "topTens." + ranking;
      ASSERT_EQ(json.Count(list), rows.size() - 1);
      for (std::size_t k = 0; k < json.Count(list); ++k) {
        const std::string object = list + "[" + std::to_string(k) + "]";
        ExpectMembers(json, object, {"address", "onlineSeconds", "bytesIn", "bytesOut", "cps"});
        if (k > 0) {
          EXPECT_GE(json.Number(list + "[" + std::to_string(k - 1) + "]." + figure),
                    json.Number(object + "." + figure));
        }
      }
    }

    // The call export of the same window is sound JSON too, a call for each session.
    RunResult calls = RunQuiloIn(dir.path, {"--export", "json"});
    ASSERT_EQ(calls.status, 0) << calls.err;
    const FlatJson callJson(calls.out);
    ASSERT_TRUE(callJson.ok()) << calls.out;
    EXPECT_EQ(static_cast<long long>(callJson.Count("calls")), json.Number("totals.sessions"));
  }
}

// The failed calls of the window, in both wordings, as their report counts
// them: a row for each link and day, and the sums of all of them.
TEST(SummaryExport, GivesTheFailedCallsOfTheirReport) {
  SKIP_WITHOUT_FAKETIME();
  for (const char* language : {"ENG", "RUS"}) {
    SCOPED_TRACE(language);
    ScratchDir dir;
    std::filesystem::copy_file(
        kFixtures / "failed_calls" / (std::string(language) == "ENG" ? "english.log" : "russian.log"), dir / "bt.log");
    WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nLANGUAGE " + std::string(language) + "\r\nDAYS 2\r\nOUTSTAT8\r\n");
    ASSERT_EQ(RunQuiloIn(dir.path, {"-q"}).status, 0);
    RunResult exported = RunQuiloIn(dir.path, {"--export", "summary"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const FlatJson json(exported.out);
    ASSERT_TRUE(json.ok()) << exported.out;
    const std::vector<std::vector<std::string>> rows = TableRows(ReadBytes(dir / "quilo8.out"));
    ASSERT_GE(rows.size(), 2u);
    ASSERT_EQ(json.Count("failedCalls.rows"), rows.size() - 1);
    EXPECT_EQ(json.Number("failedCalls.totals.rows"), static_cast<long long>(rows.size() - 1));
    const char* const kCounts[] = {"dials", "busy", "noAnswer", "noCarrier", "noDialTone", "other", "aborted"};
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const bool total = k + 1 == rows.size();
      const std::string object = total ? "failedCalls.totals" : "failedCalls.rows[" + std::to_string(k) + "]";
      SCOPED_TRACE(object);
      const std::vector<std::string>& row = rows[k];
      ASSERT_EQ(row.size(), 10u);
      long long failed = 0;
      for (std::size_t n = 0; n < std::size(kCounts); ++n) {
        EXPECT_EQ(json.Text(object + "." + kCounts[n]), row[n]) << kCounts[n];
        if (n >= 1 && n <= 5) failed += CellNumber(row[n]);
      }
      EXPECT_EQ(json.Number(object + ".failed"), failed);
      if (total) continue;
      EXPECT_EQ(json.Text(object + ".address"), row[7]);
      EXPECT_EQ(json.Text(object + ".stamp"), row[8]);
      EXPECT_EQ(json.Text(object + ".day"), row[8] == "01 Mar" ? "2026-03-01" : "2026-03-02");
      EXPECT_EQ(json.Text(object + ".lastGoodCall"), row[9].empty() ? "null" : row[9]);
    }
  }
}

// The reader above refuses what is not JSON, so that the test above can trust it.
TEST(SummaryExport, TheTestsJsonReaderRefusesWhatIsNotJson) {
  for (const char* text :
       {"{\"a\": 1,}", "{\"a\": [1, 2}", "{\"a\": \"b}", "{\"a\": 1} x", "{\"a\": tru}", "", "{\"a\"\n: \"\x01\"}"}) {
    EXPECT_FALSE(FlatJson(text).ok()) << text;
  }
  const FlatJson sound("{\"a\": [1, {\"b\": \"c\\\"\"}], \"d\": true}");
  ASSERT_TRUE(sound.ok());
  EXPECT_EQ(sound.Text("a[1].b"), "c\"");
  EXPECT_EQ(sound.Count("a"), 2u);
}

}  // namespace quilo

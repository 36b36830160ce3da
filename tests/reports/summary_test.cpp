/*
 * Checks the summary report together with the link totals behind it. Each test sets links, dialled
 * addresses and session records on a ReportStage, writes report 1 and compares it with a
 * hand-drawn table or rows. TopFigures then reads the totals from the same model, so a wrong
 * figure can be told from a wrong cell. The model is built once per stage, so all parts are set
 * before Write.
 */
#include "reports/summary.hpp"

#include <gtest/gtest.h>

#include "reports/report_stage.hpp"
#include "text/box_table.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

const char* const kTop = "┌────────────────┬──────────────────────┬───────────┬───────────┬────────┬────┐";
const char* const kHead = "│   C   O   I   A│Address               │ In        │ Out       │On-line │CPS │";
const char* const kSeparator = "├────────────────┼──────────────────────┼───────────┼───────────┼────────┼────┤";
const char* const kBottom = "└────────────────┴──────────────────────┴───────────┴───────────┴────────┴────┘";

// The two times are the outgoing and incoming session totals that stand in the captions, not in
// the table. The separator comes twice, under the heading and above the totals row, so with no
// rows the two are adjacent.
std::vector<std::string> Summary(const std::string& outgoing, const std::string& incoming,
                                 const std::vector<std::string>& rows, const std::string& totals) {
  std::vector<std::string> lines = {
      "> Summary link statistics (02 Mar)",
      "",
      "    ┌───────────── Outgoing calls",
      "    │   ┌───────── Outgoing sessions: " + outgoing,
      "    │   │   ┌───── Incoming sessions: " + incoming,
      "    │   │   │   ┌─ Aborted sessions",
      kTop,
      kHead,
      kSeparator,
  };
  lines.insert(lines.end(), rows.begin(), rows.end());
  lines.insert(lines.end(), {kSeparator, totals, kBottom, "", kBannerLine});
  return lines;
}

// What the top tens take of every link's totals, one line a link: the address
// as its summary cell shows it (blanks trimmed, a quote doubled), the bytes in
// and out, the on-line seconds and the CPS text, joined by ",".
std::string TopFigures(ReportStage& stage) {
  std::vector<std::string> lines;
  for (const Link& link : stage.Model().links) {
    std::string address;
    // The address is cut to 22 characters first, then trimmed, and quotes are doubled last, so the
    // doubling does not count towards the width: 1:1/1,"x" becomes 1:1/1,""x"".
    std::string cell = FitColumn(link.address, 22);
    for (char c : TrimBlanks(cell)) address += c == '"' ? std::string("\"\"") : std::string(1, c);
    const LinkTotals& t = link.totals;
    std::string rate;
    // The rate is kept as its cell text, four wide and filled with blanks on the right: 0 gives "0
    // ", and 10000 gives "9999".
    AppendField(rate, {FieldKind::kRate, 4}, t.cps);
    lines.push_back("\"" + address + "\"," + std::to_string(t.bytesIn) + "," + std::to_string(t.bytesOut) + "," +
                    std::to_string(t.OnlineSeconds()) + ",\"" + rate + "\"");
  }
  return CrLfLines(lines);
}

}  // namespace

TEST(SummaryReport, TotalsEveryLinkFromItsCallsAndSessions) {
  ReportStage stage;
  stage.Links({"1:234/5", "2:5020/52", "2:5020/52.7"});
  // Calls are counted from this list alone: 1:234/5 is dialled twice and shows 2. 9:9/9 is not a
  // link, so it is missing from the total of 3 as well.
  stage.Dialled({"1:234/5", "9:9/9", "2:5020/52", "1:234/5"});
  // An aborted call still counts as a session of its direction, so this one raises both the O and
  // the A column and adds its 36 seconds.
  SessionRecord aborted = SessionCall("1:234/5", 2, 0, 0, "00:00:36");
  aborted.aborted = 1;
  stage.Sessions({
      SessionCall("2:5020/52", 2, 217600, 4096, "00:00:58"), SessionCall("2:5020/52.7", 1, 300, 102400, "00:01:27"),
      aborted, SessionCall("2:5020/52", 1, 1000, 0, "00:00.02"),  // the sixth character counts as a colon
  });
  stage.Write(WriteSummaryReport, 1);
  // Worked for 2:5020/52: 217600 + 1000 bytes in and 4096 out over 58 + 2 seconds give 222696 /
  // 60, cut to 3711. The total rate is taken from the summed figures, not from the rows: 325396 /
  // 183 = 1778. Outgoing time is 58 + 36 = 94 seconds, incoming 87 + 2 = 89.
  EXPECT_EQ(stage.Report(1),
            Cp866Lines(Summary("00:01:34", "00:01:29",
                               {
                                   "│   2   1   0   1│1:234/5               │          0│          0│00:00:36│0   │",
                                   "│   1   1   1   0│2:5020/52             │    218,600│      4,096│00:01:00│3711│",
                                   "│   0   0   1   0│2:5020/52.7           │        300│    102,400│00:01:27│1180│",
                               },
                               "│   3   2   2   1│                      │    218,900│    106,496│00:03:03│1778│")));
  EXPECT_EQ(TopFigures(stage), CrLfLines({
                                   "\"1:234/5\",0,0,36,\"0   \"",
                                   "\"2:5020/52\",218600,4096,60,\"3711\"",
                                   "\"2:5020/52.7\",300,102400,87,\"1180\"",
                               }));
}

TEST(SummaryReport, NoLinksGiveTheEmptyTable) {
  ReportStage stage;
  stage.Links({});
  // A dialled address without a link must leave the totals row at 0 calls.
  stage.Dialled({"2:5020/52"});
  stage.Sessions({});
  stage.Write(WriteSummaryReport, 1);
  EXPECT_EQ(stage.Report(1),
            Cp866Lines(Summary("00:00:00", "00:00:00", {},
                               "│   0   0   0   0│                      │          0│          0│00:00:00│0   │")));
  EXPECT_EQ(TopFigures(stage), "");
}

TEST(SummaryReport, RowsAtTheEdgesOfTheirCells) {
  struct Case {
    const char* what;
    SessionRecord call;
    const char* row;
    const char* top;
  };
  // Where a row needs its sums: "99:59:61" is 360001 seconds, just past 100 hours, so the cell
  // changes to 4d 04h while the seconds stay exact. 123456789012 bytes are about 117737.57 units
  // of 1048576 and round up to 117,738 MB. Direction 0 adds its bytes but no seconds, so the rate
  // is (5 + 5) / 1 = 10 and not 1.
  const Case kCases[] = {
      {"CPS exactly 9999", SessionCall("1:1/1", 1, 9999, 0, "00:00:01"),
       "│   0   0   1   0│1:1/1                 │      9,999│          0│00:00:01│9999│",
       "\"1:1/1\",9999,0,1,\"9999\""},
      {"CPS 10000 is capped", SessionCall("1:1/1", 1, 10000, 0, "00:00:01"),
       "│   0   0   1   0│1:1/1                 │     10,000│          0│00:00:01│9999│",
       "\"1:1/1\",10000,0,1,\"9999\""},
      {"0 on-line seconds divide by one", SessionCall("1:1/1", 2, 7, 0, "00:00:00"),
       "│   0   1   0   0│1:1/1                 │          7│          0│00:00:00│7   │", "\"1:1/1\",7,0,0,\"7   \""},
      {"an address longer than 22 characters", SessionCall("2:5020/52.1234@fidonet.org", 1, 0, 0, "00:00:10"),
       "│   0   0   1   0│2:5020/52.1234@fidonet│          0│          0│00:00:10│0   │",
       "\"2:5020/52.1234@fidonet\",0,0,10,\"0   \""},
      {"100 hours on line in days and hours", SessionCall("1:1/1", 1, 0, 0, "99:59:61"),
       "│   0   0   1   0│1:1/1                 │          0│          0│4d 04h  │0   │",
       "\"1:1/1\",0,0,360001,\"0   \""},
      {"a byte count too wide for its picture", SessionCall("1:1/1", 1, 123456789012LL, 0, "09:00:00"),
       "│   0   0   1   0│1:1/1                 │ 117,738 MB│          0│09:00:00│9999│",
       "\"1:1/1\",123456789012,0,32400,\"9999\""},
      {"a direction that is neither counts no session and no time", SessionCall("1:1/1", 0, 5, 5, "00:00:10"),
       "│   0   0   0   0│1:1/1                 │          5│          5│00:00:00│10  │", "\"1:1/1\",5,5,0,\"10  \""},
      {"quotes and commas in the address", SessionCall("1:1/1,\"x\"", 1, 0, 0, "00:00:01"),
       "│   0   0   1   0│1:1/1,\"x\"             │          0│          0│00:00:01│0   │",
       "\"1:1/1,\"\"x\"\"\",0,0,1,\"0   \""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A fresh stage for each case, since a built model would ignore the next case's parts.
    ReportStage stage;
    stage.Links({c.call.address});
    stage.Dialled({});
    stage.Sessions({c.call});
    stage.Write(WriteSummaryReport, 1);
    std::string report = stage.Report(1);
    // Only the link's own row is looked for; the totals row has a blank address and cannot match.
    EXPECT_NE(report.find(Cp866Lines({c.row})), std::string::npos);
    EXPECT_EQ(TopFigures(stage), CrLfLines({c.top}));
  }
}

TEST(SummaryReport, AddressesMatchExactly) {
  ReportStage stage;
  stage.Links({"2:50/7", "2:50/7@fidonet", " 2:50/7"});
  // "2:50/7 " with its trailing blank belongs to none of the links, while " 2:50/7" belongs to the
  // third, which leaves counts of 2, 0 and 1.
  stage.Dialled({"2:50/7", "2:50/7 ", "2:50/7", " 2:50/7"});
  stage.Sessions(
      {SessionCall("2:50/7", 1, 1, 0), SessionCall("2:50/7@fidonet", 2, 2, 0), SessionCall(" 2:50/7", 1, 3, 0)});
  stage.Write(WriteSummaryReport, 1);
  std::string report = stage.Report(1);
  // The three rows are one search text, so their order and that nothing stands between them are
  // checked too. Each rate is under one byte a second, as in 3 / 60, and is cut to 0.
  EXPECT_NE(report.find(Cp866Lines({
                "│   2   0   1   0│2:50/7                │          1│          0│00:01:00│0   │",
                "│   0   1   0   0│2:50/7@fidonet        │          2│          0│00:01:00│0   │",
                "│   1   0   1   0│ 2:50/7               │          3│          0│00:01:00│0   │",
            })),
            std::string::npos);
  // Trimming makes the third address look like the first here; the 3 bytes in show that it is
  // still a link of its own.
  EXPECT_EQ(TopFigures(stage), CrLfLines({"\"2:50/7\",1,0,60,\"0   \"", "\"2:50/7@fidonet\",2,0,60,\"0   \"",
                                          "\"2:50/7\",3,0,60,\"0   \""}));
}

}  // namespace quilo

#include <gtest/gtest.h>

#include "reports/report_stage.hpp"
#include "reports/summary.hpp"

namespace {

const char* const kTop = "┌────────────────┬──────────────────────┬───────────┬───────────┬────────┬────┐";
const char* const kHead = "│   C   O   I   A│Address               │ In        │ Out       │On-line │CPS │";
const char* const kSeparator = "├────────────────┼──────────────────────┼───────────┼───────────┼────────┼────┤";
const char* const kBottom = "└────────────────┴──────────────────────┴───────────┴───────────┴────────┴────┘";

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

}  // namespace

TEST(SummaryReport, TotalsEveryLinkFromItsCallsAndSessions) {
  ReportStage stage;
  stage.Links({"1:234/5", "2:5020/52", "2:5020/52.7"});
  stage.Dialled({"1:234/5", "9:9/9", "2:5020/52", "1:234/5"});
  SessionRecord aborted = Call("1:234/5", 2, 0, 0, "00:00:36");
  aborted.aborted = 1;
  stage.Sessions({
      Call("2:5020/52", 2, 217600, 4096, "00:00:58"), Call("2:5020/52.7", 1, 300, 102400, "00:01:27"), aborted,
      Call("2:5020/52", 1, 1000, 0, "00:00.02"),  // the sixth character counts as a colon
  });
  WriteSummaryReport(stage.run);
  EXPECT_EQ(stage.Report(1),
            Cp866Lines(Summary("00:01:34", "00:01:29",
                               {
                                   "│   2   1   0   1│1:234/5               │          0│          0│00:00:36│0   │",
                                   "│   1   1   1   0│2:5020/52             │    218,600│      4,096│00:01:00│3711│",
                                   "│   0   0   1   0│2:5020/52.7           │        300│    102,400│00:01:27│1180│",
                               },
                               "│   3   2   2   1│                      │    218,900│    106,496│00:03:03│1778│")));
  EXPECT_EQ(ReadBytes(stage.dir / "quilo.top"), CrLfLines({
                                                    "\"1:234/5\",0,0,36,\"0   \"",
                                                    "\"2:5020/52\",218600,4096,60,\"3711\"",
                                                    "\"2:5020/52.7\",300,102400,87,\"1180\"",
                                                }));
  EXPECT_FALSE(std::filesystem::exists(stage.dir / "quilo.ot2"));
}

TEST(SummaryReport, NoLinksGiveTheEmptyTable) {
  ReportStage stage;
  stage.Links({});
  stage.Dialled({"2:5020/52"});
  stage.Sessions({});
  WriteSummaryReport(stage.run);
  EXPECT_EQ(stage.Report(1),
            Cp866Lines(Summary("00:00:00", "00:00:00", {},
                               "│   0   0   0   0│                      │          0│          0│00:00:00│0   │")));
  EXPECT_EQ(ReadBytes(stage.dir / "quilo.top"), "");
}

TEST(SummaryReport, RowsAtTheEdgesOfTheirCells) {
  struct Case {
    const char* what;
    SessionRecord call;
    const char* row;
    const char* top;
  };
  const Case kCases[] = {
      {"CPS exactly 9999", Call("1:1/1", 1, 9999, 0, "00:00:01"),
       "│   0   0   1   0│1:1/1                 │      9,999│          0│00:00:01│9999│",
       "\"1:1/1\",9999,0,1,\"9999\""},
      {"CPS 10000 is capped", Call("1:1/1", 1, 10000, 0, "00:00:01"),
       "│   0   0   1   0│1:1/1                 │     10,000│          0│00:00:01│9999│",
       "\"1:1/1\",10000,0,1,\"9999\""},
      {"0 on-line seconds divide by one", Call("1:1/1", 2, 7, 0, "00:00:00"),
       "│   0   1   0   0│1:1/1                 │          7│          0│00:00:00│7   │", "\"1:1/1\",7,0,0,\"7   \""},
      {"an address longer than 22 characters", Call("2:5020/52.1234@fidonet.org", 1, 0, 0, "00:00:10"),
       "│   0   0   1   0│2:5020/52.1234@fidonet│          0│          0│00:00:10│0   │",
       "\"2:5020/52.1234@fidonet\",0,0,10,\"0   \""},
      {"100 hours on line widen the row", Call("1:1/1", 1, 0, 0, "99:59:61"),
       "│   0   0   1   0│1:1/1                 │          0│          0│100:00:01│0   │",
       "\"1:1/1\",0,0,360001,\"0   \""},
      {"a byte count too wide for its picture", Call("1:1/1", 1, 123456789012LL, 0, "09:00:00"),
       "│   0   0   1   0│1:1/1                 │%123,456,789,012│          0│09:00:00│9999│",
       "\"1:1/1\",123456789012,0,32400,\"9999\""},
      {"a direction that is neither counts no session and no time", Call("1:1/1", 0, 5, 5, "00:00:10"),
       "│   0   0   0   0│1:1/1                 │          5│          5│00:00:00│10  │", "\"1:1/1\",5,5,0,\"10  \""},
      {"quotes and commas in the address", Call("1:1/1,\"x\"", 1, 0, 0, "00:00:01"),
       "│   0   0   1   0│1:1/1,\"x\"             │          0│          0│00:00:01│0   │",
       "\"1:1/1,\"\"x\"\"\",0,0,1,\"0   \""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ReportStage stage;
    stage.Links({c.call.address});
    stage.Dialled({});
    stage.Sessions({c.call});
    WriteSummaryReport(stage.run);
    std::string report = stage.Report(1);
    EXPECT_NE(report.find(Cp866Lines({c.row})), std::string::npos);
    EXPECT_EQ(ReadBytes(stage.dir / "quilo.top"), CrLfLines({c.top}));
  }
}

TEST(SummaryReport, AddressesMatchExactly) {
  ReportStage stage;
  stage.Links({"2:50/7", "2:50/7@fidonet", " 2:50/7"});
  stage.Dialled({"2:50/7", "2:50/7 ", "2:50/7", " 2:50/7"});
  stage.Sessions({Call("2:50/7", 1, 1, 0), Call("2:50/7@fidonet", 2, 2, 0), Call(" 2:50/7", 1, 3, 0)});
  WriteSummaryReport(stage.run);
  std::string report = stage.Report(1);
  EXPECT_NE(report.find(Cp866Lines({
                "│   2   0   1   0│2:50/7                │          1│          0│00:01:00│0   │",
                "│   0   1   0   0│2:50/7@fidonet        │          2│          0│00:01:00│0   │",
                "│   1   0   1   0│ 2:50/7               │          3│          0│00:01:00│0   │",
            })),
            std::string::npos);
  EXPECT_EQ(
      ReadBytes(stage.dir / "quilo.top"),
      CrLfLines({"\"2:50/7\",1,0,60,\"0   \"", "\"2:50/7@fidonet\",2,0,60,\"0   \"", "\"2:50/7\",3,0,60,\"0   \""}));
}

TEST(LinkTotals, ReadBackWhatWasWritten) {
  const LinkTotals kTotals[] = {
      {"2:5020/52", 1, 2, 3, "12  "},
      {"a,\"b\",c", -1, 0, 1234567890123LL, "9999"},
      {"", 0, 0, 0, ""},
  };
  for (const LinkTotals& totals : kTotals) {
    SCOPED_TRACE(totals.address);
    LinkTotals back;
    ASSERT_TRUE(ParseLinkTotals(FormatLinkTotals(totals), back));
    EXPECT_EQ(back.address, totals.address);
    EXPECT_EQ(back.bytesIn, totals.bytesIn);
    EXPECT_EQ(back.bytesOut, totals.bytesOut);
    EXPECT_EQ(back.onlineSeconds, totals.onlineSeconds);
    EXPECT_EQ(back.cpsText, totals.cpsText);
  }
  LinkTotals back;
  EXPECT_FALSE(ParseLinkTotals("\"1:1/1\",5", back));
}

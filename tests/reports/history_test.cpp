/*
 * Feeds call records to the history report and compares the whole file with a table drawn by hand.
 * Session builds a record, ReportStage turns the records into a model and writes report 2, and
 * History puts the expected rows between the fixed heading and the closing lines. No links are
 * set, as the rows come from the calls alone.
 */
#include "reports/history.hpp"

#include <gtest/gtest.h>

#include "reports/report_stage.hpp"

namespace quilo {

namespace {

SessionRecord Session(std::string address, std::string start, std::string end, std::string protocol,
                      std::string protectedMark, int direction, int aborted, long long bytesIn, long long bytesOut,
                      std::string online, int cps) {
  // SessionCall sets its own times, protocol and mark; the assignments below replace them, so they
  // have to come after it.
  SessionRecord record = SessionCall(std::move(address), direction, bytesIn, bytesOut, std::move(online));
  record.startTime = std::move(start);
  record.endTime = std::move(end);
  record.protocol = std::move(protocol);
  record.protectedMark = std::move(protectedMark);
  record.aborted = aborted;
  record.cps = cps;
  return record;
}

// With no rows the separator is followed directly by the bottom border, which is the empty table.
std::vector<std::string> History(const std::vector<std::string>& rows) {
  std::vector<std::string> lines = {
      "> Inbound/Outbound history (02 Mar)",
      "",
      "             ┌──── Protected: \" \" - protected, \"!\" - Unprotected",
      "             │┌─── Call: i - Incoming, o - Outgoing",
      "             ││┌── Protocol: h - (x)Hydra, Z - ZedZap, D - DirZap, z - ZModem",
      "             │││┌─ Session: · - Success, \x10 - Aborted ",
      "┌───────────┬───────────────────────────┬───────────┬───────────┬────────┬────┐",
      "│Time       │     Address               │ In        │ Out       │On-line │CPS │",
      "├───────────┼───────────────────────────┼───────────┼───────────┼────────┼────┤",
  };
  lines.insert(lines.end(), rows.begin(), rows.end());
  lines.insert(lines.end(),
               {"└───────────┴───────────────────────────┴───────────┴───────────┴────────┴────┘", "", kBannerLine});
  return lines;
}

}  // namespace

TEST(HistoryReport, OneRowPerCallInLogOrder) {
  ReportStage stage;
  // The marks turn round: "p" prints a blank and " " prints "!". Directions 2 and 1 give "o" and
  // "i", 0 a blank. Protocol letters depend on case, so "zedzap" gets none, and neither does
  // "Janus". On-line time and CPS come from the record as given: the fifth call lasts a minute by
  // its clock times but shows 00:05:17.
  stage.Sessions({
      Session("2:5020/52", "00:13:12", "00:14:11", "Hydra", "p", 2, 0, 217600, 4096, "00:00:58", 3822),
      Session("2:5020/52.7", "03:30:02", "03:31:31", "xHydra", " ", 1, 0, 300, 102400, "00:01:27", 1180),
      Session("1:234/5", "09:05:35", "09:06:11", "DirZap", "p", 2, 1, 0, 0, "00:00:36", 0),
      Session("2:5020/52.1234@fidonet.org", "10:00:00", "10:00:05", "Janus", " ", 0, 0, 5, 0, "00:00.05", 12345),
      Session("1:1/1", "10:00:00", "10:01:00", "ZModem", " ", 1, 0, 0, 0, "00:05:17", 7),
      Session("", "11:00:00", "", "zedzap", " ", 1, 0, 0, 0, "", 0),  // a call without its end line
  });
  stage.Write(WriteHistoryReport, 2);
  // Cells cut or cap what is too long: the address stops after 22 characters and CPS 12345 shows
  // as 9999. The sixth character of an on-line time prints as a colon, so "00:00.05" becomes
  // 00:00:05, and an empty time leaves a lone colon.
  EXPECT_EQ(stage.Report(2), Cp866Lines(History({
                                 "│00:13-00:14│ oh· 2:5020/52             │    217,600│      4,096│00:00:58│3822│",
                                 "│03:30-03:31│!ih· 2:5020/52.7           │        300│    102,400│00:01:27│1180│",
                                 "│09:05-09:06│ oD\x10 1:234/5               │          0│          0│00:00:36│0   │",
                                 "│10:00-10:00│!  · 2:5020/52.1234@fidonet│          5│          0│00:00:05│9999│",
                                 "│10:00-10:01│!iz· 1:1/1                 │          0│          0│00:05:17│7   │",
                                 "│11:00-     │!i ·                       │          0│          0│:       │0   │",
                             })));
}

TEST(HistoryReport, NoCallsGiveTheEmptyTable) {
  ReportStage stage;
  stage.Sessions({});
  stage.Write(WriteHistoryReport, 2);
  EXPECT_EQ(stage.Report(2), Cp866Lines(History({})));
}

}  // namespace quilo

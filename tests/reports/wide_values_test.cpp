/*
 * Checks that the reports keep their table frames when the figures are very large. One test runs
 * the whole program on a generated log of a busy month, and the other feeds limit values straight
 * to the report writers through ReportStage. Both pass the finished reports to one frame checker
 * and then compare chosen rows in full, to show how a figure is shortened to fit its cell.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "reports/file_types.hpp"
#include "reports/files_list.hpp"
#include "reports/history.hpp"
#include "reports/mailers.hpp"
#include "reports/report_stage.hpp"
#include "reports/summary.hpp"
#include "reports/sysops.hpp"
#include "reports/top_tens.hpp"
#include "support/scratch.hpp"
#include "text/cp866.hpp"

namespace quilo {

namespace {

// The lines of a report, without their line ends.
std::vector<std::string> LinesOf(const std::string& report) { return TextLines(report, "\r\n"); }

// Every line of every table of the report, from its top frame to its bottom
// frame, is as wide as the top frame, and that at most 79 columns; no line
// carries the old overflow mark. Gives the number of tables.
int ExpectTablesInTheirFrames(const std::string& report) {
  // CP866 has one byte for each character, so line.size() counts columns. In UTF-8 a frame
  // character would count as three.
  const std::string top = Cp866("┌");
  const std::string bottom = Cp866("└");
  int tables = 0;
  std::size_t width = 0;
  bool inTable = false;
  int number = 0;
  for (const std::string& line : LinesOf(report)) {
    ++number;
    SCOPED_TRACE("line " + std::to_string(number) + ": " + Utf8FromCp866(line));
    if (line.rfind(top, 0) == 0) {
      inTable = true;
      width = line.size();
      ++tables;
      EXPECT_LE(width, 79u);
    }
    // Text between tables may have any width.
    if (!inTable) continue;
    EXPECT_EQ(line.size(), width);
    EXPECT_EQ(line.find('%'), std::string::npos);
    if (line.rfind(bottom, 0) == 0) inTable = false;
  }
  // Still true here if the last table has no bottom frame.
  EXPECT_FALSE(inTable);
  return tables;
}

// Takes a day from 0 to 29 and the seconds since its midnight: Stamp(28, 3725) gives "01 Mar
// 01:02:05".
std::string Stamp(int day, int seconds) {
  // 30 days from 01 Feb to 02 Mar 2026
  char text[32];
  std::snprintf(text, sizeof text, "%02d %s %02d:%02d:%02d", day < 28 ? day + 1 : day - 27, day < 28 ? "Feb" : "Mar",
                seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

// 2,500 calls over 30 days, 1.2 MB received and 100 kB sent in each: 3 GB in
// the window. 2:5020/1 makes 2,000 of them, every other one an outgoing call
// dialled twice and every tenth aborted; 59 other links share the rest.
std::string BusyNodeLog() {
  std::vector<std::string> lines;
  const std::string sysop = "Sysop: A Name Much Longer Than Its Cell Of Thirty-One, 7-095-555-0001-0002-0003";
  for (int i = 0; i < 2500; ++i) {
    const int day = i / 84;
    // Calls start 1,020 s apart and last 1,000 s, so they do not overlap. The 84th of a day starts
    // at 84,720 s and ends at 85,720 s, before midnight.
    int clock = 60 + i % 84 * 1020;
    auto line = [&](int offset, const std::string& text) { lines.push_back(Stamp(day, clock + offset) + " " + text); };
    const bool busy = i < 2000;
    const std::string address = busy ? "2:5020/1" : "2:5020/" + std::to_string(2 + i % 59);
    const bool outgoing = busy && i % 2 == 0;
    if (outgoing) {
      line(0, "+ Dialing node, " + address + ", 7-095-555-0001");
      line(30, "+ Dialing node, " + address + ", 7-095-555-0001");
      line(40, "+ Outgoing call: " + address);
    } else {
      line(40, "+ Incoming call: 33600/ARQ/V34");
    }
    line(41, "* Establishing EMSI session");
    line(42, "* " + sysop);
    line(43, "* " + address + "@fidonet, using A Mailer Whose Name And Version Run Past Its Fifty-Two Columns 1.0");
    line(43, "* Protocol: Hydra,");
    char name[16];
    std::snprintf(name, sizeof name, "%08X", i);
    // The three received files add up to the 1,200,000 bytes of the closing line, and each time
    // fits its size and rate: 120 s at 5000 cps is 600,000 bytes.
    line(100, std::string("* RECV: [") + name + ".ZIP] 600000 OK: 02:00, 5000 cps");
    line(120, std::string("* RECV: [") + name + ".PKT] 100000 OK: 00:20, 5000 cps");
    line(320, std::string("* RECV: [") + name + ".MO1] 500000 OK: 03:20, 2500 cps");
    line(340, std::string("+ SEND: [") + name + ".pkt] 100000 OK: 00:20, 5000 cps");
    if (busy && i % 10 == 1) line(341, "- Session aborted");
    // The rate covers both directions: 1,300,000 bytes in 1,000 s is 1300 cps.
    line(1000, "* # " + address + " [1200000/100000] 00:16:40, avg 1300 cps");
    lines.push_back("");
  }
  return CrLfLines(lines);
}

// Gives the first line with this start, or an empty string, so that a missing row fails the
// caller's comparison.
std::string Row(const std::vector<std::string>& lines, std::string_view start) {
  for (const std::string& line : lines) {
    if (line.rfind(Cp866(start), 0) == 0) return Utf8FromCp866(line);
  }
  return "";
}

}  // namespace

TEST(WideValues, ABusyNodesReportsStayInTheirFrames) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  WriteBytes(dir / "busy.log", BusyNodeLog());
  WriteBytes(dir / "QUILO.CFG", "LOG busy.log\r\nLANGUAGE ENG\r\nDAYS 30\r\nCUTLOG 0\r\nARCLOG 0\r\n");
  RunResult result = RunQuiloIn(dir.path, {});
  ASSERT_EQ(result.status, 0) << result.err;
  // Tables expected in each report; only the fifth has more than one.
  const int kTables[] = {1, 1, 1, 1, 4, 1, 1};
  for (int n = 1; n <= 7; ++n) {
    SCOPED_TRACE("report " + std::to_string(n));
    EXPECT_EQ(ExpectTablesInTheirFrames(ReadBytes(dir / ("quilo" + std::to_string(n) + ".out"))), kTables[n - 1]);
  }

  std::vector<std::string> summary = LinesOf(ReadBytes(dir / "quilo1.out"));
  // The first figure counts dialling attempts, 1,000 outgoing calls dialled twice. The
  // 2,400,000,000 bytes received are 2,288.8 MB of 1,048,576 bytes, and 2,000,000 s are 23d 03h.
  EXPECT_EQ(Row(summary, "│2000"), "│2000  1k  1k 200│2:5020/1              │ 2,288.8 MB│200,000,000│23d 03h │1300│");
  ASSERT_GE(summary.size(), 5u);
  // The totals row, fourth from the end. Its 1,500 incoming calls are rounded to 2k.
  EXPECT_EQ(Utf8FromCp866(summary[summary.size() - 4]),
            "│2000  1k  2k 200│                      │ 2,861.0 MB│250,000,000│28d 22h │1300│");

  std::vector<std::string> types = LinesOf(ReadBytes(dir / "quilo3.out"));
  // 191 MB and 195,312 are the same amount, 200,000,000 bytes of packets; the second counts units
  // of 1,024 bytes and needs the wider cell.
  EXPECT_EQ(Row(types, "│ 2:5020/1 "),
            "│ 2:5020/1               │191 MB │195,312 │976,562 │      0 │ 1.1 GB │      0 │");
  // The 1,250,000,000 bytes of arcmail would be 1,220,703 units, nine characters for a cell of
  // eight, so the cell turns to GB.
  EXPECT_EQ(Utf8FromCp866(types[types.size() - 4]),
            "│                        │238 MB │244,141 │ 1.2 GB │      0 │ 1.4 GB │      0 │");

  std::vector<std::string> files = LinesOf(ReadBytes(dir / "quilo4.out"));
  // The last column is a rate, not a count: 1,000,000,000 bytes from 2:5020/1 in 400,000 s is 2500
  // cps.
  EXPECT_EQ(Row(files, "│                        │ 4d 15h   │   arcmail"),
            "│                        │ 4d 15h   │   arcmail            │    953.7 MB │2500│");

  std::vector<std::string> tops = LinesOf(ReadBytes(dir / "quilo5.out"));
  EXPECT_EQ(Row(tops, "│ 2:5020/1 "),
            "│ 2:5020/1              │ 23d 03h  │   2,400,000,000 │     200,000,000 │ 1300 │");
}

// Figures at the top of their types: 64-bit byte sums, 32-bit call counts and
// rates, on-line time of more than a year. Every row stays in its frame.
TEST(WideValues, FiguresAtTheTopOfTheirTypesStayInTheirFrames) {
  ReportStage stage;
  LinkTotals top;
  top.calls = top.outgoing = top.incoming = top.aborted = INT_MAX;
  top.bytesIn = top.bytesOut = LLONG_MAX;
  top.incomingSeconds = 400LL * 86400;
  // Together with the 400 days above this passes the 32-bit range and gives 25255 days in the
  // summary.
  top.outgoingSeconds = INT_MAX;
  top.cps = INT_MAX;
  // Two such links, so that a plain sum over them would pass LLONG_MAX.
  stage.Totals({{"2:5020/1", top}, {"2:5020/2", top}});
  SessionRecord call = SessionCall("2:5020/1", 1, LLONG_MAX, LLONG_MAX, "99:99:99");
  call.cps = INT_MAX;
  // One above LLONG_MIN, the lowest value whose negation still fits in 64 bits.
  SessionRecord slow = SessionCall("2:5020/2", 2, LLONG_MIN + 1, 0, "00:00:01");
  slow.cps = INT_MIN;
  stage.Sessions({call, slow});
  // The first size is too long for 64 bits, and the two packets together pass LLONG_MAX.
  stage.TransferLog(1, {"01 Mar 10:00:00 * RECV: [BIG.ZIP] 99999999999999999999999 OK: 99:59:59, 2147483647 cps",
                        "01 Mar 10:00:00 * RECV: [BIG.PKT] 9223372036854775807 OK: 99:59:59, 1 cps",
                        "01 Mar 10:00:00 * RECV: [BIG.PKT] 9223372036854775807 OK: 99:59:59, 1 cps"});
  stage.Model();
  // Set by hand after Model() and before any report is written, so the writers meet full tallies.
  for (long long& tally : stage.model.links[1].transfers.tally) tally = LLONG_MAX;
  const ReportStage::Writer kWriters[] = {WriteSummaryReport, WriteHistoryReport, WriteFileTypesReport,
                                          WriteFilesReport,   WriteTopTensReport, WriteSysopReport,
                                          WriteMailerReport};
  // The files list tallies what the file types report then shows: it comes first.
  for (int n : {1, 2, 4, 3, 5, 6, 7}) {
    SCOPED_TRACE("report " + std::to_string(n));
    ExpectTablesInTheirFrames(stage.Write(kWriters[n - 1], n));
  }
  std::vector<std::string> summary = LinesOf(stage.Report(1));
  // LLONG_MAX bytes are 8,192.0 PB, as 2^63 / 2^50 = 8,192. The rate stops at 9999, the most its
  // four columns hold.
  EXPECT_EQ(Utf8FromCp866(summary[9]),
            "│2.1G  2G  2G  2G│2:5020/1              │ 8,192.0 PB│ 8,192.0 PB│25255d  │9999│");
  std::vector<std::string> history = LinesOf(stage.Report(2));
  EXPECT_EQ(Utf8FromCp866(history[9]),
            "│10:00-10:01│!iZ· 2:5020/1              │ 8,171.2 PB│ 8,171.2 PB│99:99:99│9999│");
  // A negative rate is cut instead: -214 is the start of -2147483648.
  EXPECT_EQ(Utf8FromCp866(history[10]),
            "│10:00-10:01│!oZ· 2:5020/2              │-8,171.2 PB│          0│00:00:01│-214│");
}

}  // namespace quilo

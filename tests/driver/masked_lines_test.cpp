// Whole runs over log lines with control bytes: whichever way a line reaches
// the analysis (the log read once, its calls read again at the end of the
// window, the history store), what the reports, the store's calls and the
// export take from it shows each control byte as "?".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch.hpp"
#include "support/store_sql.hpp"

namespace quilo {

namespace fs = std::filesystem;

namespace {

// The first call's call-end line is short: the words it lacks are those that
// the window's last lines leave, so its calls are read a second time from the
// window file. The second call's address holds a tab.
const std::string kLog = CrLfLines({
    "02 Mar 09:05:33 + Outgoing call: 2:50/7",
    "02 Mar 09:05:36 * Sysop: Evil\x1b[2J Name, 7-095",
    "02 Mar 09:05:40 * # 2:50/7 [100/0]",
    "02 Mar 10:00:00 + Incoming call: 9600/ARQ",
    "02 Mar 10:00:02 * 2:50/8\t9, using Skiff\x07",
    "02 Mar 10:00:05 * # 2:50/8\t9 [200/300] 00:00:05, avg 20 cps",
});

// Control bytes other than the CR LF that ends each line.
int ControlBytes(const std::string& text) {
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    bool lineEnd =
        (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') || (c == '\n' && i > 0 && text[i - 1] == '\r');
    if ((c < 0x20 || c == 0x7f) && !lineEnd) ++count;
  }
  return count;
}

}  // namespace

TEST(MaskedLines, NoControlByteOfTheLogReachesAReportTheStoreOrTheExport) {
  SKIP_WITHOUT_FAKETIME();
  for (const std::string history : {"", "HISTORY h.db\r\n"}) {
    SCOPED_TRACE(history.empty() ? "from the log" : "from the store");
    ScratchDir dir;
    WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 1\r\nALLSTAT all.out\r\n" + history);
    WriteBytes(dir / "bt.log", kLog);
    RunResult run = RunQuiloIn(dir.path, {});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const std::string name :
         {"quilo1.out", "quilo2.out", "quilo3.out", "quilo4.out", "quilo5.out", "quilo6.out", "quilo7.out"}) {
      SCOPED_TRACE(name);
      const std::string report = ReadBytes(dir / name);
      // The history report marks sessions with its own glyphs.
      if (name != "quilo2.out") {
        EXPECT_EQ(ControlBytes(report), 0) << report;
      }
    }
    EXPECT_NE(ReadBytes(dir / "quilo6.out").find("Evil?[2J Name"), std::string::npos);
    EXPECT_NE(ReadBytes(dir / "quilo1.out").find("2:50/8?9"), std::string::npos);
    EXPECT_NE(ReadBytes(dir / "quilo7.out").find("Skiff?"), std::string::npos);

    RunResult csv = RunQuiloIn(dir.path, {"--export", "csv", "2026-03-02"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(ControlBytes(csv.out), 0) << csv.out;
    EXPECT_NE(csv.out.find("2026-03-02,09:05:33,2:50/7,out, Evil?[2J Name,7-095,"), std::string::npos) << csv.out;
    EXPECT_NE(csv.out.find("2026-03-02,10:00:00,2:50/8?9,in, Evil?[2J Name,7-095,Skiff?,"), std::string::npos)
        << csv.out;
    RunResult json = RunQuiloIn(dir.path, {"--export", "json", "2026-03-02"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out.find("\\u00"), std::string::npos) << json.out;
    if (history.empty()) continue;
    RunResult shown = RunQuiloIn(dir.path, {"--history"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("Calls: 2 closed calls of 2 links"), std::string::npos) << shown.out;
    EXPECT_EQ(StoreSql(dir / "h.db", "SELECT call_count, sessions, bytes_in FROM days"), "2|2|300\n");
  }
}

TEST(MaskedLines, AStoreOfTheOlderSchemaIsRefusedForReadingAndCountedAgainByTheNextRun) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 1\r\nHISTORY h.db\r\n");
  WriteBytes(dir / "bt.log", kLog);
  ASSERT_EQ(RunQuiloIn(dir.path, {}).status, 0);
  // What the older schema made of the day: the second call's address unmasked,
  // its tab shifting the fields after it, and a sum counted from that.
  EXPECT_EQ(
      StoreSql(dir / "h.db", "UPDATE days SET call_list = " +
                                 PackedSqlLiteral("09:05:33\t2:50/7\t2\t100\t0\n10:00:00\t2:50/8\t9\t1\t200\t300\n") +
                                 ", bytes_in = 109; PRAGMA user_version = 1"),
      "");
  RunResult refused = RunQuiloIn(dir.path, {"--history"});
  EXPECT_EQ(refused.status, 255);
  EXPECT_EQ(refused.err,
            "History store: h.db (schema 1 of an older Quilo; the next run that adds to it converts it)\n");

  RunResult run = RunQuiloIn(dir.path, {});
  ASSERT_EQ(run.status, 0) << run.err;
  RunResult shown = RunQuiloIn(dir.path, {"--history"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("Calls: 2 closed calls of 2 links"), std::string::npos) << shown.out;
  EXPECT_EQ(StoreSql(dir / "h.db", "SELECT bytes_in, bytes_out FROM days; PRAGMA user_version"), "300|300\n2\n");
  RunResult csv = RunQuiloIn(dir.path, {"--export", "csv", "2026-03-02"});
  EXPECT_NE(csv.out.find("2026-03-02,10:00:00,2:50/8?9,in,"), std::string::npos) << csv.out;
}

}  // namespace quilo

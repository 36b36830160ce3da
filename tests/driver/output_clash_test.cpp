// Output names that lead to the log, the archive, the configuration, a working
// file of TEMP or another output end the run before any file is written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/scratch.hpp"

namespace quilo {

namespace fs = std::filesystem;

namespace {

// Both lines fall on 02 Mar, the day that the working file 20260302.log in one of the cases is
// named after.
const std::string kLog = CrLfLines({
    "02 Mar 10:00:00 + Incoming call: 9600/ARQ",
    "02 Mar 10:00:05 * # 2:50/7 [100/0] 00:00:05, avg 20 cps",
});

}  // namespace

TEST(OutputClash, AnOutputThatLeadsToAnotherFileOfTheRunEndsItBeforeAnyWrite) {
  // An expected error holds the dated name 20260302.log, so the outcome depends on the day the
  // program believes it is.
  SKIP_WITHOUT_FAKETIME();
  struct ClashCase {
    const char* settings;  // added to QUILO.CFG
    // Called once bt.log exists, because a hard link can only be made to a file that is there.
    std::function<void(const ScratchDir&)> prepare;
    // The message without its common ending, which the check on stderr appends.
    const char* error;
  };
  auto nothing = [](const ScratchDir&) {};
  const ClashCase kCases[] = {
      {"OUTSTAT2 x.out\r\nOUTSTAT4 x.out\r\n", nothing, "QUILO.CFG:6: OUTSTAT4 and OUTSTAT2 both name x.out"},
      {"OUTSTAT1 A.out\r\nOUTSTAT2 a.out\r\n", nothing,
       "QUILO.CFG:6: OUTSTAT2 (a.out) and OUTSTAT1 (A.out) name the same file"},
      {"OUTSTAT1 new\\r.out\r\nOUTSTAT2 NEW\\R.OUT\r\n", nothing,
       "QUILO.CFG:6: OUTSTAT2 (NEW\\R.OUT) and OUTSTAT1 (new\\r.out) name the same file"},  // a directory not there yet
      {"HTMLSTAT bt.log\r\n", nothing, "QUILO.CFG:5: HTMLSTAT and LOG both name bt.log"},
      {"HTMLSTAT BT.LOG\r\n", nothing, "QUILO.CFG:5: HTMLSTAT (BT.LOG) and LOG (bt.log) name the same file"},
      {"OUTSTAT1 logs\\..\\bt.log\r\n", [](const ScratchDir& d) { fs::create_directory(d / "logs"); },
       "QUILO.CFG:5: OUTSTAT1 (logs\\..\\bt.log) and LOG (bt.log) name the same file"},
      {"OUTSTAT3 link.out\r\n", [](const ScratchDir& d) { fs::create_symlink("bt.log", d / "link.out"); },
       "QUILO.CFG:5: OUTSTAT3 (link.out) and LOG (bt.log) name the same file"},
      {"ALLSTAT hard.out\r\n", [](const ScratchDir& d) { fs::create_hard_link(d / "bt.log", d / "hard.out"); },
       "QUILO.CFG:5: ALLSTAT (hard.out) and LOG (bt.log) name the same file"},
      {"HTMLSTAT page.htm\r\nALLSTAT Page.htm\r\n", nothing,
       "QUILO.CFG:5: HTMLSTAT (page.htm) and ALLSTAT (Page.htm) name the same file"},
      {"HISTORY stat.db\r\nOUTSTAT2 STAT.DB\r\n", nothing,
       "QUILO.CFG:6: OUTSTAT2 (STAT.DB) and HISTORY (stat.db) name the same file"},
      {"OUTSTAT5 quilo.cfg\r\n", nothing, "QUILO.CFG:5: OUTSTAT5 (quilo.cfg) and QUILO.CFG name the same file"},
      {"ARC ZIP\r\nARCFILE old\r\nOUTSTAT6 OLD.ZIP\r\n", nothing,
       "QUILO.CFG:7: OUTSTAT6 (OLD.ZIP) and ARCFILE (old.zip) name the same file"},
      {"TEMP tmp\r\nOUTSTAT7 TMP\\QUILO.TMP\r\n", [](const ScratchDir& d) { fs::create_directory(d / "tmp"); },
       "QUILO.CFG:6: OUTSTAT7 (TMP\\QUILO.TMP) and TEMP (tmp\\quilo.tmp) name the same file"},
      {"TEMP tmp\r\nARCLOG 1\r\nARC ZIP\r\nARCFILE old.zip\r\nOUTSTAT1 tmp/20260302.log\r\n",
       [](const ScratchDir& d) { fs::create_directory(d / "tmp"); },
       "QUILO.CFG:9: OUTSTAT1 (tmp/20260302.log) and TEMP (tmp\\20260302.log) name the same file"},
      // The web site's directory is replaced as a whole: nothing of the run may stand in it.
      {"HTMLSTAT site.html\r\nOUTSTAT1 site\\r1.out\r\n", nothing,
       "QUILO.CFG:5: the web site of HTMLSTAT replaces the directory site, which holds OUTSTAT1 (site\\r1.out)"},
      {"HISTORY site\\quilo.db\r\nHTMLSTAT site.htm\r\n", [](const ScratchDir& d) { fs::create_directory(d / "site"); },
       "QUILO.CFG:6: the web site of HTMLSTAT replaces the directory site, which holds HISTORY (site\\quilo.db)"},
      {"TEMP www\\index\r\nHTMLSTAT www\\index.html\r\n",
       [](const ScratchDir& d) { fs::create_directories(d / "www" / "index"); },
       "QUILO.CFG:6: the web site of HTMLSTAT replaces the directory www/index, which holds TEMP "
       "(www\\index\\quilo.tmp)"},
  };
  for (const ClashCase& c : kCases) {
    SCOPED_TRACE(c.settings);
    // A fresh directory for every case keeps the links and directories of one case from causing a
    // clash in the next.
    ScratchDir dir;
    // The sum has to begin with a std::string, since a literal and a char pointer cannot be added.
    WriteBytes(dir / "QUILO.CFG", std::string("LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 3\r\nCUTLOG 1\r\n") + c.settings);
    WriteBytes(dir / "bt.log", kLog);
    c.prepare(dir);
    // Listed after prepare, so what the case itself created counts as present before the run.
    const std::vector<std::string> before = DirectoryEntries(dir.path);
    RunResult result = RunQuiloIn(dir.path, {});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.err, std::string(c.error) + "; nothing was written\n");
    // An empty stdout shows that the refusal comes even before the banner.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(DirectoryEntries(dir.path), before);
    // A list of names would not show a log rewritten in place, so its bytes are compared too.
    EXPECT_EQ(ReadBytes(dir / "bt.log"), kLog);
  }
}

// Unlike the pairs above, OUTSTAT3 and ALLSTAT may share a file: the names differ only in case,
// and the run still ends with 0.
TEST(OutputClash, TheJoinedReportMayTakeTheNameOfAReport) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 3\r\nOUTSTAT3 all.out\r\nALLSTAT ALL.OUT\r\n");
  WriteBytes(dir / "bt.log", kLog);
  RunResult result = RunQuiloIn(dir.path, {});
  ASSERT_EQ(result.status, 0) << result.err;
  // ALLSTAT spells the name ALL.OUT, yet the joined report is read back as all.out, the spelling
  // of OUTSTAT3. The three headings below must be found in this one file.
  const std::string joined = ReadBytes(dir / "all.out");
  EXPECT_NE(joined.find("> Summary link statistics"), std::string::npos);
  EXPECT_NE(joined.find("> Transfered files types"), std::string::npos);
  EXPECT_NE(joined.find("> Mailers usage"), std::string::npos);
}

}  // namespace quilo

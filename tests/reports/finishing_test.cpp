#include "driver/finishing.hpp"

#include <gtest/gtest.h>

#include "host/host_error.hpp"
#include "settings/report_window.hpp"
#include "support/scratch.hpp"

namespace quilo {

namespace {

// Seven reports in a scratch directory, next to a user's own files of the
// names that scratch files once had.
struct Finishing {
  Finishing() {
    for (int n = 1; n <= 7; ++n) {
      run.reportName[n] = (dir / ("quilo" + std::to_string(n) + ".out")).string();
      WriteBytes(run.reportName[n], "report " + std::to_string(n) + "\r\n");
    }
    for (const char* name : {"quilo.tmp", "1.tmp", "1.lnk", "3.ari"}) WriteBytes(dir / name, "x\r\n");
  }

  ScratchDir dir;
  RunSettings run;
};

}  // namespace

TEST(FinishOutputFiles, LeavesEveryFileOfTheOldScratchNamesAlone) {
  Finishing finishing;
  FinishOutputFiles(finishing.run);
  // The whole listing is compared, so a file added is caught as well as one removed.
  EXPECT_EQ(DirectoryEntries(finishing.dir.path),
            (std::vector<std::string>{"1.lnk", "1.tmp", "3.ari", "quilo.tmp", "quilo1.out", "quilo2.out", "quilo3.out",
                                      "quilo4.out", "quilo5.out", "quilo6.out", "quilo7.out"}));
}

TEST(FinishOutputFiles, JoinsTheReportsInKeywordOrder) {
  Finishing finishing;
  RunSettings& run = finishing.run;
  // Report 4 lacks its last CR LF. The join has to end that line before it adds the empty one, or
  // the text would run into what follows.
  WriteBytes(run.reportName[4], "four\r\nwithout a line end");
  run.settings.allStat.value = (finishing.dir / "all.out").string();
  FinishOutputFiles(run);
  EXPECT_EQ(ReadBytes(finishing.dir / "all.out"),
            CrLfLines({"report 1", "", "report 2", "", "report 3", "", "four", "without a line end", "", "report 5", "",
                       "report 6", "", "report 7", ""}));
  EXPECT_EQ(ReadBytes(run.reportName[1]), "report 1\r\n");
}

TEST(FinishOutputFiles, EndsEveryLineOfTheCopiesWithCrLf) {
  Finishing finishing;
  RunSettings& run = finishing.run;
  // Lines ended by LF alone, an empty one among them; a CR that is part of a
  // line; a last line that is a CR; a final Ctrl-Z, which no reader takes for a line.
  WriteBytes(run.reportName[2], "\nlf\n\ncr lf\r\ncr\r\r\n\r");
  WriteBytes(run.reportName[6], "six\r\n\x1a");
  run.settings.allStat.value = (finishing.dir / "all.out").string();
  FinishOutputFiles(run);
  EXPECT_EQ(ReadBytes(finishing.dir / "all.out"),
            CrLfLines({"report 1", "", "", "lf", "", "cr lf", "cr\r", "\r", "", "report 3", "", "report 4", "",
                       "report 5", "", "six", "", "report 7", ""}));
}

TEST(FinishOutputFiles, ASwitchedOffReportLeavesItsEmptyLineAndItsNameAlone) {
  Finishing finishing;
  RunSettings& run = finishing.run;
  // The kind decides, not the name: report 2 gives no text, but its empty line stays, hence two
  // empty strings after "report 1".
  run.settings.outStat[2].value.kind = OutputName::Kind::kOff;
  run.reportName[2] = "2";  // switched off: no report was written to this name
  run.settings.allStat.value = (finishing.dir / "all.out").string();
  FinishOutputFiles(run);
  EXPECT_EQ(ReadBytes(finishing.dir / "all.out"), CrLfLines({"report 1", "", "", "report 3", "", "report 4", "",
                                                             "report 5", "", "report 6", "", "report 7", ""}));
}

TEST(FinishOutputFiles, JoinedReportMayReplaceOneOfTheReports) {
  Finishing finishing;
  RunSettings& run = finishing.run;
  // The target is also the third source, so its old text must be read before the file is replaced.
  run.settings.allStat.value = run.reportName[3];
  FinishOutputFiles(run);
  EXPECT_EQ(ReadBytes(run.reportName[3]), CrLfLines({"report 1", "", "report 2", "", "report 3", "", "report 4", "",
                                                     "report 5", "", "report 6", "", "report 7", ""}));
}

TEST(FinishOutputFiles, AMissingReportEndsTheRun) {
  Finishing finishing;
  finishing.run.settings.allStat.value = (finishing.dir / "all.out").string();
  std::filesystem::remove(finishing.run.reportName[5]);
  EXPECT_THROW(FinishOutputFiles(finishing.run), HostError);
}

}  // namespace quilo

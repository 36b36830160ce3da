#include <gtest/gtest.h>

#include "driver/finishing.hpp"
#include "host/host_error.hpp"
#include "reports/report_stage.hpp"

namespace {

// Scratch files of three calls and three links, of which only link 2 had transfers.
void LeaveScratchFiles(ReportStage& stage) {
  stage.run.callCount = 3;
  stage.Links({"1:1/1", "2:2/2", "3:3/3"});
  for (const char* name : {"1.tmp", "2.tmp", "3.tmp", "2.lnk", "quilo.tmp", "quilo.cal", "quilo.ses", "quilo.top"}) {
    WriteBytes(stage.dir / name, "x\r\n");
  }
  for (int n = 1; n <= 7; ++n)
    WriteBytes(stage.run.settings.slot[ReportSlot(n)], "report " + std::to_string(n) + "\r\n");
}

}  // namespace

TEST(FinishOutputFiles, RemovesEveryScratchFileAndKeepsTheReports) {
  ReportStage stage;
  LeaveScratchFiles(stage);
  WriteBytes(stage.dir / "4.tmp", "");  // not one of this run's calls
  FinishOutputFiles(stage.run);
  EXPECT_EQ(DirectoryEntries(stage.dir.path),
            (std::vector<std::string>{"4.tmp", "quilo1.out", "quilo2.out", "quilo3.out", "quilo4.out", "quilo5.out",
                                      "quilo6.out", "quilo7.out"}));
}

TEST(FinishOutputFiles, JoinsTheReportsInKeywordOrder) {
  ReportStage stage;
  LeaveScratchFiles(stage);
  WriteBytes(stage.run.settings.slot[ReportSlot(4)], "four\r\nwithout a line end");
  stage.run.settings.slot[kAllStat] = (stage.dir / "all.out").string();
  FinishOutputFiles(stage.run);
  EXPECT_EQ(ReadBytes(stage.dir / "all.out"),
            CrLfLines({"report 1", "", "report 2", "", "report 3", "", "four", "without a line end", "", "report 5", "",
                       "report 6", "", "report 7", ""}));
  EXPECT_EQ(ReadBytes(stage.run.settings.slot[ReportSlot(1)]), "report 1\r\n");
}

TEST(FinishOutputFiles, JoinedReportMayReplaceOneOfTheReports) {
  ReportStage stage;
  LeaveScratchFiles(stage);
  stage.run.settings.slot[kAllStat] = stage.run.settings.slot[ReportSlot(3)];
  FinishOutputFiles(stage.run);
  EXPECT_EQ(ReadBytes(stage.run.settings.slot[ReportSlot(3)]),
            CrLfLines({"report 1", "", "report 2", "", "report 3", "", "report 4", "", "report 5", "", "report 6", "",
                       "report 7", ""}));
}

TEST(FinishOutputFiles, AMissingScratchFileEndsTheRun) {
  ReportStage stage;
  LeaveScratchFiles(stage);
  std::filesystem::remove(stage.dir / "2.tmp");
  EXPECT_THROW(FinishOutputFiles(stage.run), HostError);
  EXPECT_TRUE(std::filesystem::exists(stage.dir / "3.tmp"));  // files after the failing one stay
}

#include <gtest/gtest.h>

#include "reports/file_types.hpp"
#include "reports/files_list.hpp"
#include "reports/report_stage.hpp"

namespace {

const char* const kFilesTop = "┌────────────────────────┬──────────┬──────────────────────┬─────────────┬────┐";
const char* const kFilesHead = "│ Address                │ Time     │ Name                 │ Size        │CPS │";
const char* const kFilesSeparator = "├────────────────────────┼──────────┼──────────────────────┼─────────────┼────┤";
const char* const kFilesBottom = "└────────────────────────┴──────────┴──────────────────────┴─────────────┴────┘";

std::vector<std::string> FilesList(const std::vector<std::string>& rows) {
  std::vector<std::string> lines = {"> Transfered files list (02 Mar)", "", kFilesTop, kFilesHead, kFilesSeparator};
  lines.insert(lines.end(), rows.begin(), rows.end());
  lines.insert(lines.end(), {kFilesBottom, "", kBannerLine});
  return lines;
}

std::vector<std::string> FileTypes(const std::vector<std::string>& rows, const std::string& totals) {
  const char* const kSeparator = "├────────────────────────┼───────┼────────┼────────┼────────┼────────┼────────┤";
  std::vector<std::string> lines = {
      "> Transfered files types (02 Mar)",
      "",
      "┌────────────────────────┬────────────────┬─────────────────┬─────────────────┐",
      "│ Address                │  Netmail (kb)  │  Arcmail (kb)   │   Other (kb)    │",
      "│                        │   in  │   out  │   in   │   out  │   in   │   out  │",
      kSeparator,
  };
  lines.insert(lines.end(), rows.begin(), rows.end());
  lines.insert(lines.end(),
               {kSeparator, totals, "└────────────────────────┴───────┴────────┴────────┴────────┴────────┴────────┘",
                "", kBannerLine});
  return lines;
}

// Five links: one whose log yields no row, one with every kind of transfer, one
// without a log, one with a too wide size and odd words, and a last one without rows.
void FiveLinks(ReportStage& stage) {
  stage.Links({"1:234/5", "2:5020/52", "2:5020/52.7", "3:3/3", "4:4/4"});
  stage.TransferLog(1, {"01 Mar 00:00:10 + SEND: [BIG.ZIP] 9999 FAIL: 00:10, 999 cps"});
  stage.TransferLog(2, {
                           "01 Mar 00:13:20 * RECV: [0A1B2C3D.PKT] 12800 OK: 00:06, 2133 cps",
                           "01 Mar 00:14:02 * RECV: [5E6F7A8B.MO1] 204800 OK: 00:42, 4876 cps",
                           "01 Mar 00:14:10 + SEND: [11223344.pkt] 4096 OK: 00:08, 512 cps",
                           "01 Mar 00:14:11 + SEND: [00FF1234.FRI] 1000 OK: 1:02, 12345 cps",
                           "01 Mar 00:15:00 * RECV: [readme] 1500 OK: 0:01:40, 15 cps",
                           "01 Mar 00:15:10 * RECV: [AABBCCDD.TIC] 300 OK: 00:01, 300 cps",
                           "01 Mar 00:16:00 + SEND: [PKT] 100 OK: 5, 20 cps",
                           "01 Mar 00:16:30 + SEND: [BIG.ZIP] 9999 FAIL: 00:10, 999 cps",
                       });
  stage.TransferLog(4, {
                           "02 Mar 10:00:00 * SEND: [NODELIST.SU9] 2048 OK: 00:00:00, 0 cps",
                           "02 Mar 10:00:05 * RECV: [file.txt] 12345678901 OK: 00:10, 12345 cps",
                           "02 Mar 10:01:00 * RECV: x 10 OK: , 5 cps",
                       });
  stage.TransferLog(5, {"02 Mar 11:00:00 * RECV: [A.PKT] 10 ERROR: 00:01, 10 cps"});
}

std::string Tally(const ReportStage& stage, const char* name) { return ReadBytes(stage.dir / name); }

}  // namespace

TEST(FilesReport, ListsOtherFilesAndFoldsMailIntoSummaryRows) {
  ReportStage stage;
  FiveLinks(stage);
  WriteFilesReport(stage.run);
  EXPECT_EQ(stage.Report(4),
            Cp866Lines(FilesList({
                "│ 2:5020/52              │ 00:01:40 │ i README             │       1,500 │15  │",
                "│                        │ 00:00:19 │   netmail            │      16,996 │894 │",
                "│                        │ 00:01:44 │   arcmail            │     205,800 │1978│",
                "│                        │ 00:00:01 │   tics               │         300 │300 │", kFilesSeparator,
                "│ 3:3/3                  │ 00:00:10 │ i FILE.TXT           │ %12,345,678,901 │9999│",
                "│                        │          │ i                    │          10 │5   │",
                "│                        │ 00:00:01 │   arcmail            │       2,048 │2048│",
                kFilesSeparator,  // before the last link, whose log yields no row
            })));
  EXPECT_EQ(Tally(stage, "2.nei"), "12800\r\n");
  EXPECT_EQ(Tally(stage, "2.neo"), "4096\r\n100\r\n");
  EXPECT_EQ(Tally(stage, "2.ari"), "204800\r\n");
  EXPECT_EQ(Tally(stage, "2.aro"), "1000\r\n");
  EXPECT_EQ(Tally(stage, "2.oti"), "1500\r\n300\r\n");  // the tic file counts as other
  EXPECT_EQ(Tally(stage, "4.aro"), "2048\r\n");
  EXPECT_EQ(Tally(stage, "4.oti"), "12345678901\r\n10\r\n");
  for (const char* empty : {"1.nei", "1.oto", "2.oto", "3.nei", "3.neo", "3.ari", "3.aro", "3.oti", "3.oto", "5.nei"}) {
    SCOPED_TRACE(empty);
    EXPECT_TRUE(std::filesystem::exists(stage.dir / empty));
    EXPECT_EQ(Tally(stage, empty), "");
  }
}

TEST(FileTypesReport, KilobytesPerLinkAndInTotalThenTheTalliesAreGone) {
  ReportStage stage;
  FiveLinks(stage);
  WriteFilesReport(stage.run);
  WriteFileTypesReport(stage.run);
  EXPECT_EQ(stage.Report(3),
            Cp866Lines(FileTypes(
                {
                    "│ 1:234/5                │     0 │      0 │      0 │      0 │      0 │      0 │",
                    "│ 2:5020/52              │    12 │      4 │    200 │      1 │      2 │      0 │",
                    "│ 2:5020/52.7            │     0 │      0 │      0 │      0 │      0 │      0 │",
                    "│ 3:3/3                  │     0 │      0 │      0 │      2 │%12,056,327 │      0 │",
                    "│ 4:4/4                  │     0 │      0 │      0 │      0 │      0 │      0 │",
                },
                "│                        │    12 │      4 │    200 │      3 │%12,056,329 │      0 │")));
  std::vector<std::string> left = DirectoryEntries(stage.dir.path);
  EXPECT_EQ(left, (std::vector<std::string>{"1.lnk", "2.lnk", "4.lnk", "5.lnk", "quilo3.out", "quilo4.out"}));
}

TEST(FileTypesReport, KilobytesRoundHalfToEven) {
  struct Case {
    const char* tally;
    const char* cell;
  };
  // 300 + 400 bytes are 0.68 kb; 512 and 2560 bytes lie half-way and go to the even neighbour.
  const Case kCases[] = {{"300\r\n400\r\n", "     1"}, {"100\r\n", "     0"},  {"512\r\n", "     0"},
                         {"1536\r\n", "     2"},       {"2560\r\n", "     2"}, {" 1024 \r\n\r\n", "     1"},
                         {"102399488\r\n", "%100,000"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.tally);
    ReportStage stage;
    stage.Links({"1:1/1"});
    for (const char* suffix : kTallySuffixes) WriteBytes(stage.dir / (std::string("1") + suffix), "");
    WriteBytes(stage.dir / "1.nei", c.tally);
    WriteFileTypesReport(stage.run);
    std::string row =
        "│ 1:1/1                  │" + std::string(c.cell) + " │      0 │      0 │      0 │      0 │      0 │";
    EXPECT_NE(stage.Report(3).find(Cp866Lines({row})), std::string::npos);
  }
}

TEST(FileTypesReport, NoLinksGiveTheEmptyTable) {
  ReportStage stage;
  stage.Links({});
  WriteFilesReport(stage.run);
  WriteFileTypesReport(stage.run);
  EXPECT_EQ(stage.Report(4), Cp866Lines(FilesList({})));
  EXPECT_EQ(
      stage.Report(3),
      Cp866Lines(FileTypes({}, "│                        │     0 │      0 │      0 │      0 │      0 │      0 │")));
}

TEST(FilesReport, TransferTimesWidenToEightCharacters) {
  struct Case {
    const char* time;
    const char* widened;
  };
  const Case kCases[] = {{"", ""},
                         {"5", "00:00:05"},
                         {"35", "00:00:35"},
                         {":35", "00:00:35"},
                         {"1:35", "00:01:35"},
                         {"01:35", "00:01:35"},
                         {"1:12:34", "01:12:34"},
                         {"01:12:34", "01:12:34"},
                         {"100:00:00", "100:00:00"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.time);
    EXPECT_EQ(WidenTransferTime(c.time), c.widened);
  }
}

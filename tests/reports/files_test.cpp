/*
 * Feeds made-up transfer logs through the two file reports and compares whole tables, rows and
 * byte tallies. The files report reads the logs, lists other files singly, folds mail and tics
 * into summary rows, and leaves its sums in each link's tally. The file types report turns those
 * tallies into kilobytes, so the files report has to be written first unless a test sets a tally
 * by hand. FiveLinks supplies the shared input, and the table builders put the fixed frame around
 * the rows a test expects.
 */
#include <gtest/gtest.h>

#include "analysis/link_transfers.hpp"
#include "reports/file_types.hpp"
#include "reports/files_list.hpp"
#include "reports/report_stage.hpp"

namespace quilo {

namespace {

// The CPS column is four characters wide, which is why a rate of 12345 cps is expected as 9999.
const char* const kFilesTop = "┌────────────────────────┬──────────┬──────────────────────┬─────────────┬────┐";
const char* const kFilesHead = "│ Address                │ Time     │ Name                 │ Size        │CPS │";
const char* const kFilesSeparator = "├────────────────────────┼──────────┼──────────────────────┼─────────────┼────┤";
const char* const kFilesBottom = "└────────────────────────┴──────────┴──────────────────────┴─────────────┴────┘";

// Separators between links belong to the rows passed in; with no rows the bottom border follows
// the heading's separator directly.
std::vector<std::string> FilesList(const std::vector<std::string>& rows) {
  std::vector<std::string> lines = {"> Transfered files list (02 Mar)", "", kFilesTop, kFilesHead, kFilesSeparator};
  lines.insert(lines.end(), rows.begin(), rows.end());
  lines.insert(lines.end(), {kFilesBottom, "", kBannerLine});
  return lines;
}

// Unlike the files list, links stand here without separators between them. The one before the
// totals is always added, so an empty table has two in a row.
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
  // TransferLog numbers links from 1 in this order, so log 4 belongs to 3:3/3, and 2:5020/52.7,
  // the third, gets none.
  stage.Links({"1:234/5", "2:5020/52", "2:5020/52.7", "3:3/3", "4:4/4"});
  stage.TransferLog(1, {"01 Mar 00:00:10 + SEND: [BIG.ZIP] 9999 FAIL: 00:10, 999 cps"});
  // Covers the ways a name is sorted: .pkt in either case and a bare PKT are netmail, .MO1 and
  // .FRI arcmail, .TIC a tic, and readme without an extension another file. The times vary in form
  // too, from 5 to 0:01:40, and the FAIL line must add nothing.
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
  // Edge values: a zero time, a size too wide for its column, and a line with neither brackets nor
  // a time.
  stage.TransferLog(4, {
                           "02 Mar 10:00:00 * SEND: [NODELIST.SU9] 2048 OK: 00:00:00, 0 cps",
                           "02 Mar 10:00:05 * RECV: [file.txt] 12345678901 OK: 00:10, 12345 cps",
                           "02 Mar 10:01:00 * RECV: x 10 OK: , 5 cps",
                       });
  stage.TransferLog(5, {"02 Mar 11:00:00 * RECV: [A.PKT] 10 ERROR: 00:01, 10 cps"});
}

// Link k's tally of a kind and direction.
long long Tally(ReportStage& stage, int k, int kind) { return stage.Model().links[k - 1].transfers.tally[kind]; }

}  // namespace

TEST(FilesReport, ListsOtherFilesAndFoldsMailIntoSummaryRows) {
  ReportStage stage;
  FiveLinks(stage);
  stage.Write(WriteFilesReport, 4);
  // Summary rates come from summed bytes and seconds, rounded down: netmail is 12800 + 4096 + 100
  // = 16996 bytes in 6 + 8 + 5 = 19 seconds, giving 894. The zero-second NODELIST.SU9 counts as
  // one second, hence 2048 cps. Link 1 has only a failed transfer and leaves neither a row nor a
  // separator ahead of 2:5020/52.
  EXPECT_EQ(stage.Report(4),
            Cp866Lines(FilesList({
                "│ 2:5020/52              │ 00:01:40 │ i README             │       1,500 │15  │",
                "│                        │ 00:00:19 │   netmail            │      16,996 │894 │",
                "│                        │ 00:01:44 │   arcmail            │     205,800 │1978│",
                "│                        │ 00:00:01 │   tics               │         300 │300 │", kFilesSeparator,
                "│ 3:3/3                  │ 00:00:10 │ i FILE.TXT           │ 11,773.8 MB │9999│",
                "│                        │          │ i                    │          10 │5   │",
                "│                        │ 00:00:01 │   arcmail            │       2,048 │2048│",
                kFilesSeparator,  // before the last link, whose log yields no row
            })));
  EXPECT_EQ(Tally(stage, 2, kNetmailIn), 12800);
  EXPECT_EQ(Tally(stage, 2, kNetmailOut), 4096 + 100);
  EXPECT_EQ(Tally(stage, 2, kArcmailIn), 204800);
  EXPECT_EQ(Tally(stage, 2, kArcmailOut), 1000);
  EXPECT_EQ(Tally(stage, 2, kOtherIn), 1500 + 300);  // the tic file counts as other
  EXPECT_EQ(Tally(stage, 4, kArcmailOut), 2048);
  EXPECT_EQ(Tally(stage, 4, kOtherIn), 12345678901LL + 10);
  struct Empty {
    int link;
    int kind;
  };
  // Links 1 and 2 both have a failed send of BIG.ZIP and link 5 a failed receive of A.PKT, so
  // zeros here prove that failures are not tallied.
  for (Empty empty :
       {Empty{1, kNetmailIn}, Empty{1, kOtherOut}, Empty{2, kOtherOut}, Empty{3, kNetmailIn}, Empty{3, kNetmailOut},
        Empty{3, kArcmailIn}, Empty{3, kArcmailOut}, Empty{3, kOtherIn}, Empty{3, kOtherOut}, Empty{5, kNetmailIn}}) {
    // Packs both numbers into one trace value: link 2 with kind 3 shows as 23.
    SCOPED_TRACE(empty.link * 10 + empty.kind);
    EXPECT_EQ(Tally(stage, empty.link, empty.kind), 0);
  }
}

TEST(FileTypesReport, KilobytesPerLinkAndInTotalWithoutScratchFiles) {
  ReportStage stage;
  FiveLinks(stage);
  // Fills the tallies that the next report reads; its own output is checked only by name below.
  stage.Write(WriteFilesReport, 4);
  stage.Write(WriteFileTypesReport, 3);
  // 12800 bytes are exactly 12.5 kb and go to the even 12. The 12345678911 bytes received by 3:3/3
  // are too wide as kilobytes and appear as 11.5 GB.
  EXPECT_EQ(stage.Report(3), Cp866Lines(FileTypes(
                                 {
                                     "│ 1:234/5                │     0 │      0 │      0 │      0 │      0 │      0 │",
                                     "│ 2:5020/52              │    12 │      4 │    200 │      1 │      2 │      0 │",
                                     "│ 2:5020/52.7            │     0 │      0 │      0 │      0 │      0 │      0 │",
                                     "│ 3:3/3                  │     0 │      0 │      0 │      2 │11.5 GB │      0 │",
                                     "│ 4:4/4                  │     0 │      0 │      0 │      0 │      0 │      0 │",
                                 },
                                 "│                        │    12 │      4 │    200 │      3 │11.5 GB │      0 │")));
  // Just the two reports may remain, so a scratch file left by either writer fails here.
  std::vector<std::string> left = DirectoryEntries(stage.dir.path);
  EXPECT_EQ(left, (std::vector<std::string>{"quilo3.out", "quilo4.out"}));
}

TEST(FileTypesReport, KilobytesRoundHalfToEven) {
  struct Case {
    long long tally;
    const char* cell;
  };
  // 300 + 400 bytes are 0.68 kb; 512 and 2560 bytes lie half-way and go to the even neighbour.
  const Case kCases[] = {{300 + 400, "     1"}, {100, "     0"},  {512, "     0"},      {1536, "     2"},
                         {2560, "     2"},      {1024, "     1"}, {102399488, " 98 MB"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.tally);
    ReportStage stage;
    stage.Links({"1:1/1"});
    stage.Model();
    // Set directly, with no files report written, so the cell depends on this number alone.
    stage.model.links[0].transfers.tally[kNetmailIn] = c.tally;
    stage.Write(WriteFileTypesReport, 3);
    std::string row =
        "│ 1:1/1                  │" + std::string(c.cell) + " │      0 │      0 │      0 │      0 │      0 │";
    // Looks for the link's row only; the totals row has a blank address and cannot match by
    // mistake.
    EXPECT_NE(stage.Report(3).find(Cp866Lines({row})), std::string::npos);
  }
}

TEST(FileTypesReport, NoLinksGiveTheEmptyTable) {
  ReportStage stage;
  // No links at all must still give complete frames, with a totals row of zeros in the types
  // table.
  stage.Links({});
  stage.Write(WriteFilesReport, 4);
  stage.Write(WriteFileTypesReport, 3);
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
  // Each result equals the time laid over the right end of 00:00:00, so 1:35 keeps the leading
  // 00:0 and :35 the leading 00:00. An empty time stays empty, as in the list row without a name,
  // and one longer than eight characters is not cut.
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

}  // namespace quilo

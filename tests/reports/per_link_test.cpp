/*
 * Checks the sysop and mailer reports, which print one row for each link with texts from that
 * link's first call. Caller makes the records, ThreeLinks loads the same links and calls for both
 * reports, and the expected tables are compared as CP866 bytes. Rows follow the link list, not the
 * order of the calls.
 */
#include <gtest/gtest.h>

#include "reports/mailers.hpp"
#include "reports/report_stage.hpp"
#include "reports/sysops.hpp"

namespace quilo {

namespace {

// Only the texts matter to these two reports; direction, byte counts and times keep the defaults
// of SessionCall.
SessionRecord Caller(std::string address, std::string sysop, std::string phone, std::string mailer) {
  SessionRecord record = SessionCall(std::move(address));
  record.sysop = std::move(sysop);
  record.phone = std::move(phone);
  record.mailer = std::move(mailer);
  return record;
}

// Three links: the first call of 2:2/2 counts, not its second; 1:1/1 has texts too
// long for their cells; 3:3/3 has quotes and a comma in its texts.
void ThreeLinks(ReportStage& stage) {
  // The link order differs from the call order on purpose: 2:2/2 calls first but must print
  // second.
  stage.Links({"1:1/1", "2:2/2", "3:3/3"});
  stage.Sessions({
      Caller("2:2/2", " Ivan Petrov", "7-095", "Skiff 2.51/386"),
      Caller("1:1/1", " A very long sysop name that is cut here", "1-555-0100-12345678-9",
             "012345678901234567890123456789012345678901234567890123456789"),
      Caller("2:2/2", " Other", "x", "Other"),
      Caller("3:3/3", " John \"JJ\", Smith", "", "A,\"B\""),
  });
}

// The borders and headings stand apart from the rows because the full and the empty table share
// them.
const char* const kSysopsHead[] = {
    "┌───────────────────────┬────────────────────────────────┬────────────────────┐",
    "│ Address               │ SysOp                          │ Phone              │",
    "├───────────────────────┼────────────────────────────────┼────────────────────┤",
};
const char* const kSysopsBottom = "└───────────────────────┴────────────────────────────────┴────────────────────┘";
const char* const kMailersHead[] = {
    "┌───────────────────────┬─────────────────────────────────────────────────────┐",
    "│ Address               │ Mailer                                              │",
    "├───────────────────────┼─────────────────────────────────────────────────────┤",
};
const char* const kMailersBottom = "└───────────────────────┴─────────────────────────────────────────────────────┘";

}  // namespace

TEST(SysopReport, ShowsTheFirstCallOfEveryLink) {
  ReportStage stage;
  ThreeLinks(stage);
  stage.Write(WriteSysopReport, 6);
  // A cell starts with one blank of its own, and the sysop texts bring another, hence two blanks
  // before "Ivan". The sysop cell is 32 columns wide: its blank and 31 characters of text, so a
  // cut name touches the border. The phone cell keeps 18 characters and a blank on either side,
  // which drops "8-9" from the long number. Quotes print as they are, not doubled.
  EXPECT_EQ(stage.Report(6), Cp866Lines({
                                 "> Information about SysOps (02 Mar)",
                                 "",
                                 kSysopsHead[0],
                                 kSysopsHead[1],
                                 kSysopsHead[2],
                                 "│ 1:1/1                 │  A very long sysop name that is│ 1-555-0100-1234567 │",
                                 "│ 2:2/2                 │  Ivan Petrov                   │ 7-095              │",
                                 "│ 3:3/3                 │  John \"JJ\", Smith              │                    │",
                                 kSysopsBottom,
                                 "",
                                 kBannerLine,
                             }));
}

TEST(MailerReport, ShowsTheFirstCallOfEveryLink) {
  ReportStage stage;
  ThreeLinks(stage);
  stage.Write(WriteMailerReport, 7);
  // The mailer cell holds 52 characters after its blank, so the last eight of the 60 digits are
  // dropped. The second call of 2:2/2, with mailer "Other", must not show up.
  EXPECT_EQ(stage.Report(7), Cp866Lines({
                                 "> Mailers usage (02 Mar)",
                                 "",
                                 kMailersHead[0],
                                 kMailersHead[1],
                                 kMailersHead[2],
                                 "│ 1:1/1                 │ 0123456789012345678901234567890123456789012345678901│",
                                 "│ 2:2/2                 │ Skiff 2.51/386                                      │",
                                 "│ 3:3/3                 │ A,\"B\"                                               │",
                                 kMailersBottom,
                                 "",
                                 kBannerLine,
                             }));
}

TEST(PerLinkReports, NoLinksGiveTheEmptyTables) {
  ReportStage stage;
  stage.Links({});
  // A call without a link in the list gives no row, since rows are made from links. Both reports
  // are then written from one stage, which builds its model at the first of the two writes.
  stage.Sessions({Caller("1:1/1", " Ivan", "", "Skiff")});
  stage.Write(WriteSysopReport, 6);
  stage.Write(WriteMailerReport, 7);
  EXPECT_EQ(stage.Report(6), Cp866Lines({"> Information about SysOps (02 Mar)", "", kSysopsHead[0], kSysopsHead[1],
                                         kSysopsHead[2], kSysopsBottom, "", kBannerLine}));
  EXPECT_EQ(stage.Report(7), Cp866Lines({"> Mailers usage (02 Mar)", "", kMailersHead[0], kMailersHead[1],
                                         kMailersHead[2], kMailersBottom, "", kBannerLine}));
}

TEST(PerLinkReports, AnEmptyAddressIsALinkLikeAnyOther) {
  ReportStage stage;
  stage.Links({""});
  stage.Sessions({Caller("", "", "", "")});
  stage.Write(WriteSysopReport, 6);
  stage.Write(WriteMailerReport, 7);
  // A row of blanks alone proves that the link was printed, because the empty table has no such
  // row. Searching for that line leaves the rest of the file to the other tests.
  EXPECT_NE(stage.Report(6).find(
                Cp866Lines({"│                       │                                │                    │"})),
            std::string::npos);
  // The same link must give its blank row in the mailer table too, whose cells have other widths.
  EXPECT_NE(stage.Report(7).find(
                Cp866Lines({"│                       │                                                     │"})),
            std::string::npos);
}

}  // namespace quilo

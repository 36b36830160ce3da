/*
 * Checks that a session record written as one line of quoted texts and plain numbers is read back
 * with the same values, and what the parser leaves in the record when the line breaks off.
 */
#include <gtest/gtest.h>

#include <string>

#include "analysis/session_record.hpp"

TEST(SessionRecord, TextsWithQuotesAndCommasComeBackWhole) {
  SessionRecord record;
  record.address = "2:50/7";
  record.sysop = "\"Bob\", \"\"the\" \"sysop\"";
  record.phone = ",";
  record.protocol = "\"";
  record.aborted = 1;
  record.bytesIn = 12345678901LL;
  record.bytesOut = -5;
  record.cps = 77;
  record.mailer = std::string(3 << 20, 'x') + "\"" + std::string(5, '"');
  record.direction = 2;
  record.protectedMark = "!";
  std::string line = FormatSessionRecord(record);
  EXPECT_TRUE(line.starts_with("\"2:50/7\",\"\"\"Bob\"\", \"\"\"\"the\"\" \"\"sysop\"\"\",\",\",\"\"\"\",1,12345678901,-5,77,"))
      << line.substr(0, 80);
  // The mailer ends in six quotes; each is doubled and one more closes the field, so 13 stand
  // between the x and the comma.
  EXPECT_TRUE(line.ends_with("x\"\"\"\"\"\"\"\"\"\"\"\"\",2,\"!\"")) << line.substr(line.size() - 40);

  SessionRecord back;
  ASSERT_TRUE(ParseSessionRecord(line, back));
  EXPECT_EQ(back.sysop, record.sysop);
  EXPECT_EQ(back.phone, record.phone);
  EXPECT_EQ(back.protocol, record.protocol);
  EXPECT_EQ(back.bytesIn, record.bytesIn);
  EXPECT_EQ(back.bytesOut, record.bytesOut);
  EXPECT_EQ(back.mailer, record.mailer);
  EXPECT_EQ(back.direction, 2);
  EXPECT_EQ(back.protectedMark, "!");
}

TEST(SessionRecord, AnUnclosedTextRunsToTheEndAndLaterFieldsAreMissing) {
  SessionRecord back;
  // The parse fails, yet what came before the break is kept, with doubled quotes joined, and later
  // fields stay empty or zero.
  EXPECT_FALSE(ParseSessionRecord("\"2:50/7\",\"Bob, the \"\"sysop", back));
  EXPECT_EQ(back.address, "2:50/7");
  EXPECT_EQ(back.sysop, "Bob, the \"sysop");
  EXPECT_EQ(back.phone, "");
  EXPECT_EQ(back.bytesIn, 0);
}

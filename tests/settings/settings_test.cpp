#include <gtest/gtest.h>

#include "host/host_error.hpp"
#include "settings/report_window.hpp"
#include "settings/settings.hpp"
#include "settings/vocabulary.hpp"
#include "text/cp866.hpp"

namespace {

Settings Configured(std::initializer_list<const char*> lines) {
  Settings settings;
  for (const char* line : lines) ApplyConfigurationLine(line, settings);
  return settings;
}

}  // namespace

TEST(Configuration, StoresValuesByKeyword) {
  struct Case { const char* line; int slot; const char* value; };
  const Case kCases[] = {
      {"Days 7", kDays, "7"},
      {"DAYS", kDays, ""},
      {"LOG  c:\\bt\\bt.log", kLog, " c:\\bt\\bt.log"},
      {"LANGUAGE ENG ", kLanguage, "ENG "},
      {"ARCFILE old.zip,1", kArcFile, "old.zip"},
      {"ARCFILE ,b", kArcFile, "b"},
      {"ARCFILE a,b,c", kArcFile, "a"},
      {"ARC,X zip", kArc, ""},
      {"OutStat7 seven.txt", kOutStat7, "seven.txt"},
      {"TEMP\tx", kTemp, ""},
      {"HtmlStat node.htm", kHtmlStat, "node.htm"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    Settings settings = Configured({c.line});
    EXPECT_EQ(settings.slot[c.slot], c.value);
  }
}

TEST(Configuration, IgnoresUnknownIndentedAndEmptyLines) {
  Settings settings = Configured({" LOG x.log", "; LOG y.log", "", "LOGFILE z", "LOG a.log", "LOG b.log"});
  EXPECT_EQ(settings.slot[kLog], "b.log");
  for (int slot = 2; slot <= 20; ++slot) EXPECT_EQ(settings.slot[slot], "") << slot;
}

TEST(CommandLine, FindsTheViewSwitchAndTheOffset) {
  struct Case { const char* tail; const char* view; const char* offset; };
  const Case kCases[] = {{"", "", ""},        {"1", "", "1"},        {"/v 2", "ON", "2"}, {"2 /V", "ON", "2"},
                         {"/V", "ON", ""},    {"X", "", "X"},        {"  3", "", "3"},    {"4 5 /V", "", "4"},
                         {"/x 9", "", "/X"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.tail);
    RunSettings run;
    ReadCommandLine(run, c.tail);
    EXPECT_EQ(run.viewSwitch, c.view);
    EXPECT_EQ(run.dayOffset, c.offset);
  }
}

TEST(ReportWindow, EndsOnTodayMinusTheOffset) {
  RunSettings run;
  run.settings.slot[kDays] = "3";
  ComputeReportWindow(run, {2025, 3, 2});
  EXPECT_EQ(run.reportWindow, (TextList{"", "02 Mar", "01 Mar", "28 Feb"}));
  EXPECT_EQ(run.reportDay, "02 Mar");
  EXPECT_EQ(run.dateTag, "20250302");

  run.dayOffset = "1";
  ComputeReportWindow(run, {2025, 3, 2});
  EXPECT_EQ(run.reportDay, "01 Mar");
  EXPECT_EQ(run.dateTag, "20250301");
  EXPECT_EQ(run.reportWindow[3], "27 Feb");
}

TEST(ReportWindow, RoundsDaysAndOffsetHalfToEven) {
  struct Case { const char* days; const char* offset; std::size_t entries; const char* reportDay; };
  const Case kCases[] = {{"1.5", "", 2, "02 Mar"}, {"2.5", "", 2, "02 Mar"}, {"x", "", 0, "02 Mar"},
                         {"-4", "", 0, "02 Mar"},  {"1", "0.5", 1, "02 Mar"}, {"1", "1.5", 1, "28 Feb"},
                         {"1", "-1", 1, "03 Mar"}, {"400", "", 400, "02 Mar"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.days) + " / " + c.offset);
    RunSettings run;
    run.settings.slot[kDays] = c.days;
    run.dayOffset = c.offset;
    ComputeReportWindow(run, {2025, 3, 2});
    EXPECT_EQ(run.reportWindow.size() - 1, c.entries);
    EXPECT_EQ(run.reportDay, c.reportDay);
  }
}

TEST(ReportWindow, KeepsHugeValuesInBounds) {
  RunSettings run;
  run.settings.slot[kDays] = "1e99";
  run.dayOffset = "99999999999999999999";
  ComputeReportWindow(run, {2026, 3, 2});
  EXPECT_EQ(run.dateTag, "00010101");
  run.settings.slot[kDays] = "999999999999";
  run.dayOffset = "";
  ComputeReportWindow(run, {2026, 3, 2});
  EXPECT_EQ(run.reportWindow.size() - 1, static_cast<std::size_t>(kMostWindowDays));
}

TEST(OutputNames, CompletesTempAndReportNames) {
  RunSettings run;
  run.dateTag = "20260302";
  run.settings.slot[kTemp] = "C:\\TMP";
  run.settings.slot[kOutStat3] = "date";
  run.settings.slot[kOutStat5] = "Off";
  run.settings.slot[kOutStat1] = "DATE ";
  run.settings.slot[kOutStat7] = "mailers.txt";
  CompleteOutputNames(run);
  EXPECT_EQ(run.settings.slot[kTemp], "C:\\TMP\\");
  EXPECT_EQ(run.settings.slot[kOutStat1], "DATE ");
  EXPECT_EQ(run.settings.slot[kOutStat2], "quilo2.out");
  EXPECT_EQ(run.settings.slot[kOutStat3], "20260302.ou3");
  EXPECT_EQ(run.settings.slot[kOutStat5], "5");
  EXPECT_EQ(run.settings.slot[kOutStat7], "mailers.txt");
}

TEST(OutputNames, WebPageHasNoDefaultAndTakesADatedName) {
  struct Case { const char* name; const char* completed; };
  const Case kCases[] = {{"", ""}, {"date", "20260302.htm"}, {"Off", ""}, {"DATE ", "DATE "}, {"web\\q.html", "web\\q.html"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    RunSettings run;
    run.dateTag = "20260302";
    run.settings.slot[kHtmlStat] = c.name;
    CompleteOutputNames(run);
    EXPECT_EQ(run.settings.slot[kHtmlStat], c.completed);
  }
  RunSettings run;
  run.settings.slot[kHtmlStat] = std::string("a\0b.htm", 7);
  EXPECT_THROW(CompleteOutputNames(run), HostError);
}

TEST(OutputNames, TempRules) {
  struct Case { const char* temp; const char* completed; };
  const Case kCases[] = {{"C:\\TMP\\", "C:\\TMP\\"}, {"", ""}, {".", "."}, {" /tmp/q ", "/tmp/q \\"},
                         {"/tmp/q", "/tmp/q\\"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.temp);
    RunSettings run;
    run.settings.slot[kTemp] = c.temp;
    CompleteOutputNames(run);
    EXPECT_EQ(run.settings.slot[kTemp], c.completed);
  }
}

TEST(Vocabulary, OnlyExactEngSelectsEnglish) {
  struct Case { const char* language; bool english; };
  const Case kCases[] = {{"ENG", true}, {"", false}, {"eng", false}, {"ENG ", false}, {"RUS", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.language);
    Settings settings;
    settings.slot[kLanguage] = c.language;
    Vocabulary vocabulary = ChooseVocabulary(settings);
    EXPECT_EQ(vocabulary.word[kIncoming], c.english ? "Incoming" : Cp866("Входящий"));
    EXPECT_EQ(vocabulary.word[kProtected], c.english ? "protected" : "\xAF\xA0\xE0\xAE\xAB\xF1\xAC");
    EXPECT_EQ(vocabulary.word[kSend], "SEND:");
    EXPECT_EQ(SysopColumnOf(settings), c.english ? 24 : 27);
  }
}

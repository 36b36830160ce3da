/*
 * Checks how the text of QUILO.CFG becomes settings and findings, and how those settings then
 * shape a run. Most tests walk a table of inputs and expected results, with SCOPED_TRACE naming
 * the row that fails. Configuration text goes through ParseConfiguration, which gives back the
 * settings with their line numbers, or throws SettingsError for text that is no configuration. The
 * later tests fill a RunSettings in the order its steps depend on: the command line gives the day
 * offset, ComputeReportWindow turns DAYS and the offset into days and a date tag, and
 * CompleteOutputNames builds file names from that tag.
 */
#include "settings/settings.hpp"

#include <gtest/gtest.h>

#include "settings/report_window.hpp"
#include "settings/vocabulary.hpp"
#include "support/settings_text.hpp"
#include "text/cp866.hpp"

namespace quilo {

namespace {

// Keeps the findings beside the settings, for the tests that check what is reported and not just
// what is stored. Throws SettingsError where ParseConfiguration does.
ReadSettings Read(std::string_view text) { return ParseConfiguration(LinesOfText(text)); }

}  // namespace

// Exactly one blank parts a keyword from its value, so "LOG  c:" keeps the second blank as part of
// the path, and "TEMP" followed by a tab stores nothing. Keywords match in either case.
TEST(Configuration, StoresValuesByKeyword) {
  struct Case {
    const char* line;
    // A pointer to member lets one table reach different string settings, so a row can check any
    // field of type Setting<std::string>.
    Setting<std::string> Settings::*field;
    const char* value;
  };
  // ARCFILE takes the first item between commas that is not empty: "a,b,c" gives "a", while ",b"
  // skips the empty start and gives "b". The other keywords here keep their blanks at both ends.
  const Case kCases[] = {
      {"LOG  c:\\bt\\bt.log", &Settings::log, " c:\\bt\\bt.log"},
      {"ARCFILE old.zip,1", &Settings::arcFile, "old.zip"},
      {"ARCFILE ,b", &Settings::arcFile, "b"},
      {"ARCFILE a,b,c", &Settings::arcFile, "a"},
      {"ALLSTAT", &Settings::allStat, ""},
      {"ArcPath  bin ", &Settings::arcPath, " bin "},
      {"TEMP\tx", &Settings::temp, ""},
      {"OUT x", &Settings::out, "x"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    Settings settings = SettingsOf(c.line);
    EXPECT_EQ((settings.*c.field).value, c.value);
  }
  EXPECT_EQ(SettingsOf("Days 7").days.value, 7);
  EXPECT_EQ(SettingsOf("DAYS").days.value, 0);
  // The trailing blank makes the word differ from ENG, so the value falls back to Russian, yet the
  // text keeps the blank for a finding to quote.
  EXPECT_EQ(SettingsOf("LANGUAGE ENG ").language.value, Language::kRussian);
  EXPECT_EQ(SettingsOf("LANGUAGE ENG ").language.text, "ENG ");
  EXPECT_EQ(SettingsOf("ARC,X zip").arc.line, 0);
  EXPECT_EQ(SettingsOf("ARC zip").arc.value, ArchiverKind::kZip);
  // ARC ignores case and the blanks around the name, unlike LANGUAGE and VIEWER, where a trailing
  // blank changes the result.
  EXPECT_EQ(SettingsOf("ARC  Rar ").arc.value, ArchiverKind::kRar);
  EXPECT_EQ(SettingsOf("ARC 7Z").arc.value, ArchiverKind::kUnknown);
  // The digit in the keyword is the index itself: OutStat7 fills outStat[7], not outStat[6].
  EXPECT_EQ(SettingsOf("OutStat7 seven.txt").outStat[7].value.name, "seven.txt");
  EXPECT_EQ(SettingsOf("HtmlStat node.htm").htmlStat.value.name, "node.htm");
  EXPECT_TRUE(SettingsOf("viewer on").viewer.value);
  EXPECT_FALSE(SettingsOf("VIEWER ON ").viewer.value);
  EXPECT_EQ(SettingsOf("ARCTIME 0.5").arcTime.value, 0.5);
  // A number is read from the start of the value and the words after it are dropped.
  EXPECT_EQ(SettingsOf("ARCTIME 90 minutes").arcTime.value, 90);
  EXPECT_EQ(SettingsOf("ARCTIME 0").arcTime.value, 0);  // the archiver gets kArchiverMinutes
  EXPECT_EQ(SettingsOf("THREADS 1").threads.value, 1);
  EXPECT_EQ(SettingsOf("THREADS 6").threads.value, 6);
  EXPECT_EQ(SettingsOf("THREADS").threads.value, 0);  // one for each core
}

TEST(Configuration, KnowsTheLineOfEveryValue) {
  Settings settings = SettingsOf("; a comment\r\nLOG bt.log\r\n\r\nDAYS 3\r\nDAYS 4\r\n");
  EXPECT_EQ(settings.log.line, 2);
  EXPECT_EQ(settings.days.line, 5);
  EXPECT_EQ(settings.days.value, 4);
  EXPECT_EQ(settings.days.text, "4");
  EXPECT_EQ(settings.temp.line, 0);
}

TEST(Configuration, ReadsLinesEndedInCrLfAndInLfAlike) {
  // The last line has no line end, so the test also covers a file that stops in the middle of a
  // line.
  const std::string kCrLf = "LOG bt.log\r\nDAYZ 7\r\n\r\nTEMP\r\nDAYS 3\r\nLOG fido.log";
  std::string lf = kCrLf;
  // Dropping every CR gives the same six lines ended by LF alone, so both texts must give equal
  // values, line numbers and findings.
  std::erase(lf, '\r');
  for (const std::string& text : {kCrLf, lf}) {
    const ReadSettings read = ParseConfiguration(LinesOfText(text));
    EXPECT_EQ(read.settings.log.value, "fido.log");
    EXPECT_EQ(read.settings.log.line, 6);
    EXPECT_EQ(read.settings.temp.text, "");
    EXPECT_EQ(read.settings.temp.line, 4);
    EXPECT_EQ(read.settings.days.value, 3);
    std::vector<std::string> findings;
    for (const Finding& finding : read.findings) findings.push_back(FindingLine(finding));
    EXPECT_EQ(findings, (std::vector<std::string>{"QUILO.CFG:2: unknown keyword 'DAYZ': the line sets nothing",
                                                  "QUILO.CFG:6: LOG is set again: this line wins over line 1"}));
  }
}

// LOGFILE must not be taken for LOG with a value of "FILE z": the whole word has to match. The
// later of the two valid LOG lines wins.
TEST(Configuration, IgnoresUnknownIndentedAndEmptyLines) {
  Settings settings = SettingsOf(" LOG x.log\n; LOG y.log\n\nLOGFILE z\nLOG a.log\nLOG b.log\n");
  EXPECT_EQ(settings.log.value, "b.log");
  // A value that was set has a line of 1 or more, so a sum of 0 shows that none of the four was
  // touched.
  EXPECT_EQ(settings.temp.line + settings.days.line + settings.arc.line + settings.outStat[1].line, 0);
}

// A report's name can be left out, dated, switched off or given. "date" and "off" count in any
// case but only without extra blanks, so "DATE " is a file name with a blank at its end.
TEST(Configuration, ReadsReportNamesAsDefaultDatedOffOrNamed) {
  using Kind = OutputName::Kind;
  struct Case {
    const char* line;
    int report;
    Kind kind;
    const char* name;
  };
  // The value "5" switches report 5 off, but for report 2 it is an ordinary file name. The
  // report's number therefore has to be known when the value is read.
  const Case kCases[] = {
      {"OUTSTAT1", 1, Kind::kDefault, ""},
      {"OUTSTAT3 date", 3, Kind::kDated, ""},
      {"OUTSTAT5 Off", 5, Kind::kOff, ""},
      {"OUTSTAT5 5", 5, Kind::kOff, ""},
      {"OUTSTAT2 5", 2, Kind::kNamed, "5"},
      {"OUTSTAT1 DATE ", 1, Kind::kNamed, "DATE "},
      {"OUTSTAT7 a\\b.txt", 7, Kind::kNamed, "a\\b.txt"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    const OutputName output = SettingsOf(c.line).outStat[c.report].value;
    EXPECT_EQ(output.kind, c.kind);
    EXPECT_EQ(output.name, c.name);
  }
}

// Each row holds one mistake and must give exactly one warning, so "DAYS=7" is not reported as an
// unknown keyword as well. A warning tells what the program goes on with, such as 0 for "DAYS abc"
// or 64 for "THREADS 1000".
TEST(Findings, NameTheLineAndWhatItReadsAs) {
  struct Case {
    const char* config;
    const char* finding;
  };
  // Where several reasons fit, one is chosen: an indented line with a tab is reported for its
  // indent. Quoted text shows a tab as "?" and is cut after 60 characters, with dots behind the
  // closing quote. CUTLOG below ARCLOG is reported at the CUTLOG line and only warns, since the
  // lines still reach the archive.
  const Case kCases[] = {
      {"DAYZ 7", "QUILO.CFG:1: unknown keyword 'DAYZ': the line sets nothing"},
      {"DAYS=7", "QUILO.CFG:1: 'DAYS=7' sets nothing: one blank, not \"=\", follows the keyword"},
      {"DAYS\t7", "QUILO.CFG:1: 'DAYS?7' sets nothing: one blank, not a tab, follows the keyword"},
      {"; x\n  LOG bt.log", "QUILO.CFG:2: '  LOG bt.log' sets nothing: a keyword must begin its line"},
      {"DAYS 3\nDAYS 4", "QUILO.CFG:2: DAYS is set again: this line wins over line 1"},
      {"DAYS abc", "QUILO.CFG:1: DAYS 'abc' reads as 0: the window is empty"},
      {"DAYS", "QUILO.CFG:1: DAYS '' reads as 0: the window is empty"},
      {"DAYS 7 days", "QUILO.CFG:1: DAYS '7 days' reads as 7"},
      {"DAYS 30d", "QUILO.CFG:1: DAYS '30d' reads as 30"},
      {"DAYS -3", "QUILO.CFG:1: DAYS '-3' reads as 0: the window is empty"},
      {"CUTLOG seven", "QUILO.CFG:1: CUTLOG 'seven' reads as 0: the log is not cut"},
      {"CUTLOG 5 days", "QUILO.CFG:1: CUTLOG '5 days' reads as 5"},
      {"ARCLOG x", "QUILO.CFG:1: ARCLOG 'x' reads as 0: nothing is archived"},
      {"ARCTIME soon", "QUILO.CFG:1: ARCTIME 'soon' reads as 0: the archiver may take 30 minutes"},
      {"ARCTIME -5", "QUILO.CFG:1: ARCTIME '-5' reads as -5: the archiver may take 30 minutes"},
      {"ARCTIME 5m", "QUILO.CFG:1: ARCTIME '5m' reads as 5"},
      {"THREADS many", "QUILO.CFG:1: THREADS 'many' reads as 0: a thread for each core"},
      {"THREADS -2", "QUILO.CFG:1: THREADS '-2' reads as 0: a thread for each core"},
      {"THREADS 4 cores", "QUILO.CFG:1: THREADS '4 cores' reads as 4"},
      {"THREADS 1000", "QUILO.CFG:1: THREADS '1000' reads as 64"},
      {"LANGUAGE eng", "QUILO.CFG:1: LANGUAGE 'eng' is not exactly ENG: the log is read with the Russian words"},
      {"LANGUAGE ENG ", "QUILO.CFG:1: LANGUAGE 'ENG ' is not exactly ENG: the log is read with the Russian words"},
      {"VIEWER yes", "QUILO.CFG:1: VIEWER 'yes' is not ON: the call browser stays closed"},
      {"VIEWER on ", "QUILO.CFG:1: VIEWER 'on ' is not ON: the call browser stays closed"},
      {"LOG bt.log ", "QUILO.CFG:1: LOG 'bt.log ' ends in a blank, which is part of the file name"},
      {"LOG  bt.log", "QUILO.CFG:1: LOG ' bt.log' begins with a blank, which is part of the file name"},
      {"TEMP tmp ", "QUILO.CFG:1: TEMP 'tmp ' ends in a blank, which is part of the file name"},
      {"OUTSTAT1 DATE ", "QUILO.CFG:1: OUTSTAT1 'DATE ' ends in a blank, which is part of the file name"},
      {"\xEF\xBB\xBFLOG bt.log",
       "QUILO.CFG:1: a UTF-8 byte order mark: QUILO.CFG is read as CP866, and this line sets nothing"},
      {"OUTSTAT1 \xD0\xBE\xD1\x82.txt", "QUILO.CFG:1: UTF-8 text where CP866 is read: save QUILO.CFG in code page 866"},
      {"CUTLOG 5\nARCLOG 10\nARC ZIP\nARCFILE a.zip",
       "QUILO.CFG:1: CUTLOG 5 is below ARCLOG 10: the lines older than 5 days leave the log, all of them into the "
       "archive"},
      {"DAYZ 0123456789012345678901234567890123456789012345678901234567890123456789",
       "QUILO.CFG:1: unknown keyword 'DAYZ': the line sets nothing"},
      {"   DAYS\t0123456789012345678901234567890123456789012345678901234567890123456789",
       "QUILO.CFG:1: '   DAYS?0123456789012345678901234567890123456789012345678901'... sets nothing: a keyword must "
       "begin its line"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.config);
    ReadSettings read = Read(c.config);
    // An assertion and not an expectation, because the next lines index findings[0] and must not
    // run on an empty list.
    ASSERT_EQ(read.findings.size(), 1u);
    EXPECT_EQ(read.findings[0].kind, Finding::Kind::kWarning);
    EXPECT_EQ(FindingLine(read.findings[0]), c.finding);
  }
}

// These must stay silent, or users would be warned about sound files. An unknown archiver is of no
// matter while ARCLOG is missing or 0, and ARCTIME may be followed by " minutes", though "5m" gets
// a warning. High CP866 bytes in a name must not be taken for UTF-8, and a lone CR at the end of
// the text counts as part of a line end.
TEST(Findings, QuietLinesAndSoundValuesFindNothing) {
  for (const char* config : {"",
                             "; comment",
                             "# comment",
                             "   ",
                             "\r\n\r\n",
                             "DAYS 2.5",
                             "DAYS  0 ",
                             "CUTLOG 0",
                             "LANGUAGE ENG",
                             "LANGUAGE RUS",
                             "LANGUAGE rus",
                             "OUTSTAT1 off",
                             "OUTSTAT2 Date",
                             "VIEWER OFF",
                             "VIEWER on",
                             "VIEWER",
                             "ARC 7Z",
                             "ARCLOG 0\nARC 7Z",
                             "CUTLOG 10\nARCLOG 5\nARC ZIP\nARCFILE a",
                             "LOG c:\\fido\\bt.log",
                             "ARCTIME 45",
                             "ARCTIME 1.5 minutes",
                             "OUTSTAT1 \x8F\xE0\xAE\xA1\xA0.txt",
                             "DAYS 7\r"}) {
    SCOPED_TRACE(config);
    EXPECT_EQ(Read(config).findings.size(), 0u);
  }
}

// A misread CUTLOG or ARCLOG would remove log lines, so doubtful numbers are refused here where
// DAYS only warns. "CUTLOG 1O0", typed with a letter O, reads as 1 and would leave one day instead
// of a hundred. "CUTLOG 5 days" passes with a warning, but "5 days ago" does not.
TEST(Findings, RefuseWhatWouldLoseLines) {
  struct Case {
    const char* config;
    const char* finding;
  };
  const Case kCases[] = {
      {"CUTLOG 1O0", "QUILO.CFG:1: CUTLOG '1O0' reads as 1: write the days as a number alone"},
      {"CUTLOG 1e9", "QUILO.CFG:1: CUTLOG '1e9' reads as 1: write the days as a number alone"},
      {"CUTLOG 1 000", "QUILO.CFG:1: CUTLOG '1 000' reads as 1: write the days as a number alone"},
      // A comma would keep the "1" before it.
      {"CUTLOG 1,000", "QUILO.CFG:1: CUTLOG '1,000' reads as 1: write the days as a number alone"},
      {"ARCLOG 1,000\nARC ZIP\nARCFILE a.zip",
       "QUILO.CFG:1: ARCLOG '1,000' reads as 1: write the days as a number alone"},
      {"ARCLOG 30d\nARC ZIP\nARCFILE a.zip", "QUILO.CFG:1: ARCLOG '30d' reads as 30: write the days as a number alone"},
      {"CUTLOG 5 days ago", "QUILO.CFG:1: CUTLOG '5 days ago' reads as 5: write the days as a number alone"},
      {"ARCLOG 10\nARC ZIP", "QUILO.CFG:1: ARCLOG 10 archives old lines, but ARCFILE names no archive"},
      {"ARCLOG 10\nARC ZIP\nARCFILE  ", "QUILO.CFG:3: ARCLOG 10 archives old lines, but ARCFILE names no archive"},
      {"ARCLOG 10\nARC 7Z\nARCFILE a.7z", "QUILO.CFG:2: ARC '7Z' is none of RAR, ARJ, HA, ZIP"},
      {"ARCLOG 10\nARCFILE a.zip", "QUILO.CFG:1: ARCLOG 10 archives old lines, but no ARC names RAR, ARJ, HA or ZIP"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.config);
    ReadSettings read = Read(c.config);
    ASSERT_EQ(read.findings.size(), 1u);
    EXPECT_EQ(read.findings[0].kind, Finding::Kind::kRefusal);
    EXPECT_EQ(FindingLine(read.findings[0]), c.finding);
    EXPECT_TRUE(HasRefusal(read.findings));
  }
}

TEST(Findings, ATextThatIsNoConfigurationIsRefusedAtItsFirstBadLine) {
  struct Case {
    std::string config;
    const char* message;
  };
  // The first text is built with an explicit length, since a plain C string would end at the NUL
  // byte. In the last row "LOG " adds 4 bytes to 10 << 20, which makes 10485764.
  const Case kCases[] = {
      {std::string("LOG bt.log\nHTMLSTAT a\0b.htm\n", 25),
       "QUILO.CFG:2: a NUL byte: QUILO.CFG is no text file of settings"},
      {"DAYZ 1\nLOG \x1B[2J\n", "QUILO.CFG:2: the control byte 27: QUILO.CFG is no text file of settings"},
      {"LOG " + std::string(10 << 20, 'x'),
       "QUILO.CFG:1: a line of 10485764 bytes: QUILO.CFG is no text file of settings"},
  };
  for (const auto& c : kCases) {
    // The message labels the row because a config here may hold a NUL byte or ten million letters.
    SCOPED_TRACE(c.message);
    // EXPECT_THROW would check only the type. The try block also compares the message, and
    // ADD_FAILURE is reached only if nothing was thrown.
    try {
      Read(c.config);
      ADD_FAILURE() << "read as settings";
    } catch (const SettingsError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

// The /V switch counts in either case and on either side of the offset, and shows as "ON". Of the
// remaining words the first becomes the offset, in upper case, so "4 5 /V" gives "4" and an
// unknown switch "/x" is kept as "/X".
TEST(CommandLine, FindsTheViewSwitchAndTheOffset) {
  struct Case {
    const char* tail;
    const char* view;
    const char* offset;
  };
  const Case kCases[] = {{"", "", ""},   {"1", "", "1"},   {"/v 2", "ON", "2"}, {"2 /V", "ON", "2"}, {"/V", "ON", ""},
                         {"X", "", "X"}, {"  3", "", "3"}, {"4 5 /V", "", "4"}, {"/x 9", "", "/X"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.tail);
    RunSettings run;
    ReadCommandLine(run, c.tail);
    EXPECT_EQ(run.viewSwitch, c.view);
    EXPECT_EQ(run.dayOffset, c.offset);
  }
}

// Entry 0 of the window is an empty filler, so entry n is the day n - 1 days before the report
// day. With DAYS 3 on 2 March 2025 the window crosses into February, which has 28 days that year.
TEST(ReportWindow, EndsOnTodayMinusTheOffset) {
  RunSettings run;
  run.settings = SettingsOf("DAYS 3");
  ComputeReportWindow(run, {2025, 3, 2});
  EXPECT_EQ(run.reportWindow, (TextList{"", "02 Mar", "01 Mar", "28 Feb"}));
  EXPECT_EQ(run.reportDay, "02 Mar");
  EXPECT_EQ(run.dateTag, "20250302");

  // The same run is used again to show that the window is rebuilt and not added to: one day
  // further back, entry 3 moves from 28 to 27 February.
  run.dayOffset = "1";
  ComputeReportWindow(run, {2025, 3, 2});
  EXPECT_EQ(run.reportDay, "01 Mar");
  EXPECT_EQ(run.dateTag, "20250301");
  EXPECT_EQ(run.reportWindow[3], "27 Feb");
}

// Halves go to the even neighbour: 1.5 and 2.5 days both give 2 entries, an offset of 0.5 becomes
// 0 and 1.5 becomes 2. A negative offset moves the report day forward, whereas negative DAYS gives
// an empty window.
TEST(ReportWindow, RoundsDaysAndOffsetHalfToEven) {
  struct Case {
    const char* days;
    const char* offset;
    std::size_t entries;
    const char* reportDay;
  };
  const Case kCases[] = {{"1.5", "", 2, "02 Mar"}, {"2.5", "", 2, "02 Mar"},  {"x", "", 0, "02 Mar"},
                         {"-4", "", 0, "02 Mar"},  {"1", "0.5", 1, "02 Mar"}, {"1", "1.5", 1, "28 Feb"},
                         {"1", "-1", 1, "03 Mar"}, {"400", "", 400, "02 Mar"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.days) + " / " + c.offset);
    RunSettings run;
    run.settings = SettingsOf(std::string("DAYS ") + c.days);
    run.dayOffset = c.offset;
    ComputeReportWindow(run, {2025, 3, 2});
    // The filler entry is taken off. It is present even in an empty window, which keeps this
    // subtraction from wrapping below zero.
    EXPECT_EQ(run.reportWindow.size() - 1, c.entries);
    EXPECT_EQ(run.reportDay, c.reportDay);
  }
}

TEST(ReportWindow, KeepsHugeValuesInBounds) {
  RunSettings run;
  run.settings = SettingsOf("DAYS 1e99");
  run.dayOffset = "99999999999999999999";
  ComputeReportWindow(run, {2026, 3, 2});
  // The offset is larger than a 64-bit integer can hold. The date stops at the first day of year 1
  // instead of overflowing.
  EXPECT_EQ(run.dateTag, "00010101");
  run.settings = SettingsOf("DAYS 999999999999");
  run.dayOffset = "";
  ComputeReportWindow(run, {2026, 3, 2});
  // The window is capped, so a huge DAYS value cannot ask for memory for as many entries.
  EXPECT_EQ(run.reportWindow.size() - 1, static_cast<std::size_t>(kMostWindowDays));
}

TEST(OutputNames, CompletesTempAndReportNames) {
  RunSettings run;
  // The tag is set by hand because ComputeReportWindow is not called here. CompleteOutputNames
  // needs it for dated names, so in a real run the window has to be computed first.
  run.dateTag = "20260302";
  run.settings = SettingsOf("TEMP C:\\TMP\nOUTSTAT3 date\nOUTSTAT5 Off\nOUTSTAT1 DATE \nOUTSTAT7 mailers.txt\n");
  CompleteOutputNames(run);
  // An empty file name leaves the bare prefix, which shows the backslash added to TEMP.
  EXPECT_EQ(ScratchName(run, ""), "C:\\TMP\\");
  EXPECT_EQ(run.reportName[1], "DATE ");
  EXPECT_EQ(run.reportName[2], "quilo2.out");
  EXPECT_EQ(run.reportName[3], "20260302.ou3");
  // A report that is off still gets a name, its own number. ReportSwitchedOff has to be asked
  // before that name is used as a file.
  EXPECT_EQ(run.reportName[5], "5");
  EXPECT_TRUE(ReportSwitchedOff(run.settings, 5));
  EXPECT_FALSE(ReportSwitchedOff(run.settings, 1));
  EXPECT_EQ(run.reportName[7], "mailers.txt");
}

// An empty page name stands for no page, both when HTMLSTAT has no value and when it is off. This
// differs from the text reports, which fall back to a default such as "quilo2.out".
TEST(OutputNames, WebPageHasNoDefaultAndTakesADatedName) {
  struct Case {
    const char* name;
    const char* completed;
  };
  const Case kCases[] = {
      {"", ""}, {"date", "20260302.htm"}, {"Off", ""}, {"DATE ", "DATE "}, {"web\\q.html", "web\\q.html"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    RunSettings run;
    run.dateTag = "20260302";
    run.settings = SettingsOf(std::string("HTMLSTAT ") + c.name);
    CompleteOutputNames(run);
    EXPECT_EQ(run.pageName, c.completed);
  }
  // The host takes names as C strings, which a NUL byte would cut short to the name of another file.
  EXPECT_THROW(SettingsOf(std::string("HTMLSTAT a\0b.htm", 17)), SettingsError);
}

// A backslash is added unless the value is empty, is "." or already ends in one. A leading blank
// is dropped but a trailing one stays, so " /tmp/q " becomes "/tmp/q " with the backslash after
// the blank.
TEST(OutputNames, TempRules) {
  struct Case {
    const char* temp;
    const char* completed;
  };
  const Case kCases[] = {
      {"C:\\TMP\\", "C:\\TMP\\"}, {"", ""}, {".", "."}, {" /tmp/q ", "/tmp/q \\"}, {"/tmp/q", "/tmp/q\\"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.temp);
    RunSettings run;
    run.settings = SettingsOf(std::string("TEMP ") + c.temp);
    CompleteOutputNames(run);
    EXPECT_EQ(ScratchName(run, ""), c.completed);
  }
}

TEST(Vocabulary, OnlyExactEngSelectsEnglish) {
  struct Case {
    const char* language;
    bool english;
  };
  const Case kCases[] = {{"ENG", true}, {"", false}, {"eng", false}, {"ENG ", false}, {"RUS", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.language);
    Settings settings = SettingsOf(std::string("LANGUAGE ") + c.language);
    Vocabulary vocabulary = ChooseVocabulary(settings.language.value);
    // The Russian words are held as CP866 bytes, so the UTF-8 literal of this source has to be
    // converted before it can be compared.
    EXPECT_EQ(vocabulary.word[kIncoming], c.english ? "Incoming" : Cp866("Входящий"));
    EXPECT_EQ(vocabulary.word[kProtected], c.english ? "protected" : "\xAF\xA0\xE0\xAE\xAB\xF1\xAC");
    EXPECT_EQ(vocabulary.word[kSend], "SEND:");
    // The column depends on the language too, so a change to the vocabulary must keep both in
    // step.
    EXPECT_EQ(SysopColumnOf(settings.language.value), c.english ? 24 : 27);
  }
}

// A plain number puts a report on the index, a number with "+" gives it a page of its own, and
// once the list names anything the reports left out are not shown. The order of the numbers does
// not matter. Without a list the places keep their defaults.
TEST(Configuration, ReadsWhichReportsTheSiteShowsAndWhere) {
  using P = SitePlace;
  struct Case {
    const char* line;
    // Indexed by report number, so slot 0 belongs to no report and stays kDefault.
    SiteReports places;
    const char* finding;  ///< "" for none
  };
  const SiteReports kAsOutStat{};
  const Case kCases[] = {
      {"HTMLREPORTS", kAsOutStat, ""},
      {"HTMLREPORTS  ", kAsOutStat, ""},
      {"HTMLREPORTS 1 3 5+",
       {P::kDefault, P::kIndex, P::kNone, P::kIndex, P::kNone, P::kPage, P::kNone, P::kNone, P::kNone},
       ""},
      {"HtmlReports  7  2 8+",
       {P::kDefault, P::kNone, P::kIndex, P::kNone, P::kNone, P::kNone, P::kNone, P::kIndex, P::kPage},
       ""},
      {"HTMLREPORTS none",
       {P::kDefault, P::kNone, P::kNone, P::kNone, P::kNone, P::kNone, P::kNone, P::kNone, P::kNone},
       ""},
      {"HTMLREPORTS 1 9 x2",
       {P::kDefault, P::kIndex, P::kNone, P::kNone, P::kNone, P::kNone, P::kNone, P::kNone, P::kNone},
       "QUILO.CFG:1: HTMLREPORTS '1 9 x2': '9' is no report 1 to 8 (a \"+\" after one gives it a page of its own); it "
       "is left out"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    ReadSettings read = Read(c.line);
    EXPECT_EQ(read.settings.htmlReports.value, c.places);
    if (*c.finding == '\0') {
      EXPECT_TRUE(read.findings.empty());
    } else {
      ASSERT_FALSE(read.findings.empty());
      EXPECT_EQ(FindingLine(read.findings[0]), c.finding);
    }
  }
  // Each bad word gets its own finding: one for "9" and one for "x2". The table compares only the
  // first.
  EXPECT_EQ(Read("HTMLREPORTS 1 9 x2").findings.size(), 2u);
  // The title is the whole rest of the line, blanks and punctuation included.
  EXPECT_EQ(SettingsOf("HTMLTITLE Old Harbour BBS 2:5020/52").htmlTitle.value, "Old Harbour BBS 2:5020/52");
  EXPECT_EQ(SettingsOf("HTMLTITLE").htmlTitle.value, "");
}

}  // namespace quilo

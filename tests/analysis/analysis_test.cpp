#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/call_summaries.hpp"
#include "analysis/link_list.hpp"
#include "analysis/link_transfers.hpp"
#include "analysis/model.hpp"
#include "analysis/window_extraction.hpp"
#include "host/files.hpp"
#include "settings/vocabulary.hpp"
#include "support/scratch.hpp"
#include "text/cp866.hpp"
#include "text/dates.hpp"

namespace quilo {

namespace {

using Lines = std::vector<std::string>;

Lines SplitCrLf(const std::string& bytes) {
  Lines lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = std::min(bytes.find("\r\n", start), bytes.size());
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// A log in a fresh directory, with TEMP in a folder of its own, run through the four stages.
struct Analysis {
  ScratchDir dir;
  Language language = Language::kRussian;
  Vocabulary vocabulary;
  LogLanguage logLanguage;  // the window's calls refer to it until they are summarised
  // The window's days, as days since 1970, in a run of 02 Mar 2026.
  long long firstDay = 0;
  long long lastDay = 0;
  static constexpr CivilDate kToday{2026, 3, 2};
  Lines log;  // the log's lines, log[1] the first
  std::optional<Window> window;
  CallSessions sessions{TextPool(), {}, TransferLines(""), {}};
  std::string temp;  // TEMP as the run gives it to the analysis
  std::vector<Link> links;

  Analysis(const std::string& logBytes, const char* languageText, const Lines& days) {
    std::filesystem::create_directory(dir / "temp");
    temp = (dir / "temp").string() + "/";
    WriteBytes(dir / "bt.log", logBytes);
    log = SplitCrLf(logBytes);
    log.insert(log.begin(), std::string());
    language = std::string_view(languageText) == "ENG" ? Language::kEnglish : Language::kRussian;
    vocabulary = ChooseVocabulary(language);
    logLanguage = LogLanguageOf(language);
    // The days are given by their stamps, newest first, all of them in this year.
    if (!days.empty()) {
      lastDay = DaysFromCivil(*ParseDayStamp(days.front(), kToday.year));
      firstDay = DaysFromCivil(*ParseDayStamp(days.back(), kToday.year));
    }
  }

  // A window of `count` days that ends today.
  void EndToday(long long count) {
    lastDay = DaysFromCivil(kToday);
    firstDay = lastDay - count + 1;
  }

  void Analyse() {
    TextReader file((dir / "bt.log").string());
    const WindowDays days{firstDay, lastDay, DaysFromCivil(kToday) + 1, {}};
    window.emplace(ExtractDatedWindow([&file](std::string_view& block) { return file.NextBlock(block); },
                                      ScratchFile(temp, "quilo.tmp"), days, logLanguage, temp));
    sessions = SummariseCalls(*window, logLanguage, temp);
    links = BuildLinkList(sessions.texts, sessions.calls, window->dialled);
  }

  // The model as the analysis leaves it, the links' transfers read.
  WindowModel Model() {
    links = GatherLinkTransfers(links, sessions.transfers, sessions.lastSplit, vocabulary, sessions.texts);
    return WindowModel{window->file, std::move(sessions.texts), sessions.calls, links, window->dates, {}, {}, {}};
  }

  // Call n's lines (1-based) as the browser reads them.
  std::string CallLines(std::size_t n) const {
    WindowModel model{window->file, TextPool(), sessions.calls, {}, {}, {}, {}, {}};
    return CrLfLines(ReadCallLines(model, sessions.calls[n - 1], CallLineForm::kAsLogged));
  }

  // The session record of every call, fields joined by "," and texts in double quotes.
  Lines Records() const {
    Lines lines;
    const TextPool& t = sessions.texts;
    auto q = [](std::string_view text) { return "\"" + std::string(text) + "\""; };
    for (const Call& c : sessions.calls) {
      const RemoteTexts& r = t.Remote(c.remote);
      lines.push_back(q(t[c.address]) + "," + q(t[r.sysop]) + "," + q(t[r.phone]) + "," + q(t[r.protocol]) + "," +
                      std::to_string(c.aborted) + "," + std::to_string(c.bytesIn) + "," + std::to_string(c.bytesOut) +
                      "," + std::to_string(c.cps) + "," + q(t[c.startTime]) + "," + q(t[c.endTime]) + "," +
                      q(t[c.onlineTime]) + "," + q(t[r.mailer]) + "," + std::to_string(c.direction) + "," +
                      q(std::string(1, c.ProtectedMark())));
    }
    return lines;
  }

  TextList LinkList() const {
    TextList list(1);
    for (const Link& link : links) list.push_back(link.address);
    return list;
  }

  // The transfer lines attributed to the address.
  std::string TransfersOf(std::string_view address) {
    std::vector<std::string> found;
    ForEachLineOf(sessions.transfers, address, [&found](std::string_view line) { found.emplace_back(line); });
    return CrLfLines(found);
  }

  // The bytes of the window file.
  std::string WindowFile() const {
    TextReader file(window->file);
    std::string bytes;
    for (std::string part; !(part = file.ReadAt(bytes.size(), 1 << 16)).empty();) bytes += part;
    return bytes;
  }

  // Log lines first..last, and more lines after them.
  Lines LogLines(int first, int last, const Lines& more = {}) const {
    Lines lines(log.begin() + first, log.begin() + last + 1);
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
  }
  Lines Joined(std::initializer_list<Lines> parts) const {
    Lines lines;
    for (const Lines& part : parts) lines.insert(lines.end(), part.begin(), part.end());
    return lines;
  }
  Lines Picked(std::initializer_list<int> numbers) const {
    Lines lines;
    for (int n : numbers) lines.push_back(log[n]);
    return lines;
  }
};

std::string Fixture(const char* name) { return ReadBytes(std::filesystem::path(QUILO_FIXTURES) / "analysis" / name); }

Lines Cp866Lines(const Lines& utf8) {
  Lines lines;
  for (const std::string& line : utf8) lines.push_back(Cp866(line));
  return lines;
}

}  // namespace

// The English fixture: seven calls over 01 and 02 Mar, lines of 28 Feb and 03 Mar around them.
class EnglishLog : public ::testing::Test {
 protected:
  void SetUp() override { analysis.Analyse(); }
  Analysis analysis{Fixture("english.log"), "ENG", {"02 Mar", "01 Mar"}};
};

TEST_F(EnglishLog, KeepsTheWindowLinesAndCutsThemIntoCalls) {
  const Analysis& a = analysis;
  // Lines 35 and 36 (an empty line and "01 Ma") are shorter than a day stamp.
  EXPECT_EQ(a.WindowFile(), CrLfLines(a.Joined({a.LogLines(4, 34), a.LogLines(37, 58)})));
  EXPECT_EQ(a.sessions.calls.size(), 7u);
  EXPECT_EQ(a.CallLines(1), CrLfLines(a.LogLines(6, 14, {""})));
  // The dial attempt and the second call start inside call 2 stay in it.
  EXPECT_EQ(a.CallLines(2), CrLfLines(a.LogLines(15, 23, {""})));
  EXPECT_EQ(a.CallLines(3), CrLfLines(a.LogLines(24, 32, {""})));
  EXPECT_EQ(a.CallLines(6), CrLfLines(a.LogLines(49, 53, {""})));
  // The last call has no call-end line: it runs to the end of the window, without the empty line.
  EXPECT_EQ(a.CallLines(7), CrLfLines(a.LogLines(54, 58)));
}

TEST_F(EnglishLog, CountsTheDialledAddressesMetOutsideCalls) {
  // Line 34 has no "," and line 37 ("01 Mar") keeps word 5 of line 34: both
  // repeat the address that line 33 left in the pieces.
  EXPECT_EQ(analysis.window->dialled, (std::unordered_map<std::string, long long>{{"2:5020/1", 1}, {"2:5020/2", 3}}));
}

TEST_F(EnglishLog, CondensesEveryCallIntoARecord) {
  EXPECT_EQ(
      analysis.Records(),
      (Lines{
          R"("2:5020/1"," Ivan Petrov","7-095-555-0101","Hydra",0,2000,1000,187,"00:10:21","00:10:36","00:00:16","Skiff 2.51/386",2,"p")",
          // no sysop, mailer or protocol line: call 1's carry over; protected at words 10 and 12 only
          R"("2:5020/1.5"," Ivan Petrov","7-095-555-0101","Hydra",1,300,0,37,"08:00:01","08:00:08","00:00:08","Skiff 2.51/386",1," ")",
          // "Answering call:" leaves the direction of call 2; a sysop without phone; the later protocol
          R"("2:5020/10"," Anna Smith","","Janus",0,0,0,57,"09:00:01","09:00:07","00:00:07","Cobbler 0.1",1,"p")",
          R"("2:5020/10@fidonet"," Anna Smith","","Janus",0,500,0,125,"01:00:01","01:00:04","00:00:04","Tallow 4.11",2," ")",
          R"("1:1/1"," Olga Belova","7-812-555-0102","Janus",0,0,600,120,"02:00:01","02:00:05","00:00:05","Brindle 1.0",1," ")",
          R"("2:5020/10@FidoNet"," Olga Belova","7-812-555-0102","Janus",0,0,700,175,"03:00:01","03:00:04","00:00:04","Tallow 4.11",2," ")",
          // without a call-end line the call-end fields are those of call 6
          R"("2:5020/10@FidoNet"," Olga Belova","7-812-555-0102","Janus",0,0,700,175,"04:00:01","03:00:04","00:00:04","Larkspur 1.2",1," ")",
      }));
}

TEST_F(EnglishLog, ListsTheDistinctAddressesInAddressOrder) {
  // A point follows its boss node; a domain or its case makes a link of its own.
  EXPECT_EQ(analysis.LinkList(),
            (TextList{"", "1:1/1", "2:5020/1", "2:5020/1.5", "2:5020/10", "2:5020/10@fidonet", "2:5020/10@FidoNet"}));
}

TEST_F(EnglishLog, GathersTransfersByTheRemoteMailerLine) {
  Analysis& a = analysis;
  EXPECT_EQ(a.TransfersOf("1:1/1"), CrLfLines(a.Picked({47})));
  // Call 2 has no remote-mailer line: its transfer goes to call 1's link.
  EXPECT_EQ(a.TransfersOf("2:5020/1"), CrLfLines(a.Picked({12, 13, 21})));
  // The mailer lines of calls 4 and 6 name 2:5020/10 before their "@".
  EXPECT_EQ(a.TransfersOf("2:5020/10"), CrLfLines(a.Picked({31, 41, 52})));
  // Call 7's 3:3/3 is no link at all; links without transfers have none in the model.
  EXPECT_EQ(a.TransfersOf("3:3/3"), CrLfLines(a.Picked({57})));
  WindowModel model = a.Model();
  std::vector<bool> logged;
  for (const Link& link : model.links) logged.push_back(link.transfers.logged);
  EXPECT_EQ(logged, (std::vector<bool>{true, true, false, true, false, false}));
}

TEST(RussianLog, UsesTheRussianKeywordsAndSysopColumn) {
  Analysis a(Fixture("russian.log"), "RUS", {"02 Mar"});
  a.Analyse();
  EXPECT_EQ(a.WindowFile(), CrLfLines(a.LogLines(1, 15)));
  EXPECT_EQ(a.window->dialled, (std::unordered_map<std::string, long long>{{"2:5030/5", 1}}));
  EXPECT_EQ(a.sessions.calls.size(), 2u);
  EXPECT_EQ(a.CallLines(1), CrLfLines(a.LogLines(2, 9, {""})));
  EXPECT_EQ(a.CallLines(2), CrLfLines(a.LogLines(10, 15, {""})));
  // Call 1 is protected by the keyword at word 11.
  EXPECT_EQ(
      a.Records(),
      (Cp866Lines({
          R"("2:5030/5"," Сергей Козлов","7-3832-555-1234","Hydra",0,100,0,10,"10:00:11","10:00:21","00:00:10","Skiff 0.99",2,"p")",
          R"("2:5030/5.1"," Сергей Козлов","7-3832-555-1234","Hydra",1,0,200,40,"11:00:01","11:00:05","00:00:05","Brindle 2.51",1," ")",
      })));
  EXPECT_EQ(a.LinkList(), (TextList{"", "2:5030/5", "2:5030/5.1"}));
  EXPECT_EQ(a.TransfersOf("2:5030/5"), CrLfLines(a.Picked({8})));
  EXPECT_EQ(a.TransfersOf("2:5030/5.1"), CrLfLines(a.Picked({13})));
}

TEST(LinkTransfers, StartWithTheLastCallsAddressAndLeaveFilesOfOldNamesAlone) {
  Analysis a(CrLfLines({
                 "02 Mar 01:00:00 + Incoming call: 9600",
                 "02 Mar 01:00:01 * SEND: [A.PKT] 1 OK: 00:01, 1 cps",
                 "02 Mar 01:00:02 * # 1:2/3 [0/1] 00:00:02, avg 1 cps",
                 "02 Mar 02:00:00 + Incoming call: 9600",
                 "02 Mar 02:00:01 * 1:2/4, using X 1",
                 "02 Mar 02:00:02 * RECV: [B.PKT] 2 OK: 00:01, 2 cps",
                 "02 Mar 02:00:03 * # 1:2/4 [2/0] 00:00:03, avg 1 cps",
             }),
             "ENG", {"02 Mar"});
  WriteBytes(a.dir / "temp" / "1.lnk", "left by an earlier run\r\n");
  WriteBytes(a.dir / "temp" / "2.lnk", "left by an earlier run\r\n");
  a.Analyse();
  EXPECT_EQ(a.LinkList(), (TextList{"", "1:2/3", "1:2/4"}));
  // Before the first remote-mailer line the transfers belong to the last call's address.
  EXPECT_EQ(a.TransfersOf("1:2/3"), "");
  EXPECT_EQ(a.TransfersOf("1:2/4"), CrLfLines(a.Picked({2, 6})));
  WindowModel model = a.Model();
  EXPECT_FALSE(model.links[0].transfers.logged);
  EXPECT_EQ(model.links[1].transfers.tally[kNetmailOut], 1);
  EXPECT_EQ(model.links[1].transfers.tally[kNetmailIn], 2);
  EXPECT_EQ(ReadBytes(a.dir / "temp" / "1.lnk"), "left by an earlier run\r\n");
}

TEST(LinkList, AnOnlyCallWithoutEndMakesTheEmptyAddressALink) {
  Analysis a(CrLfLines({"02 Mar 01:00:00 + Incoming call: 9600", "02 Mar 01:00:01 * SEND: [A.PKT] 1 OK: 00:01, 1 cps"}),
             "ENG", {"02 Mar"});
  a.Analyse();
  EXPECT_EQ(a.Records(), (Lines{R"("","","","",0,0,0,0,"","","","",1," ")"}));
  EXPECT_EQ(a.LinkList(), (TextList{"", ""}));
  EXPECT_EQ(a.TransfersOf(""), CrLfLines(a.Picked({2})));
}

TEST(Calls, KeepEveryCallInPlaceAcrossBlocksAndJoinedParts) {
  // The window's own calls, then parts joined after them, as the workers' parts come.
  struct Case {
    std::size_t own;
    std::vector<std::size_t> parts;
  };
  const std::size_t block = Calls::kBlock;
  for (const Case& c : {Case{0, {}}, Case{block + 1, {}}, Case{0, {3, 0, block, 2 * block + 5}},
                        Case{block, {block, 1}}, Case{7, {block - 1, 9}}}) {
    std::uint64_t next = 0;
    auto fill = [&next](Calls& calls, std::size_t count) {
      for (std::size_t i = 0; i < count; ++i) {
        Call call;
        call.SetLines(LineRange{next++, 0});
        calls.push_back(call);
      }
    };
    Calls calls;
    fill(calls, c.own);
    const Call* first = calls.empty() ? nullptr : &calls[0];
    for (std::size_t count : c.parts) {
      Calls part;
      fill(part, count);
      part.Trim();
      calls.Append(std::move(part));
      fill(calls, 1);  // a call of the window's own between parts
    }
    ASSERT_EQ(calls.size(), next);
    if (first != nullptr) {
      EXPECT_EQ(&calls[0], first);  // the calls never move
    }
    std::uint64_t at = 0;
    for (const Call& call : calls) {
      ASSERT_EQ(call.offset, at);
      ASSERT_EQ(calls[at].offset, at);
      ++at;
    }
    EXPECT_EQ(at, next);
    if (!calls.empty()) {
      EXPECT_EQ(calls.back().offset, next - 1);
    }
  }
}

TEST(Calls, HoldEveryFigureAndFlagALogCanGiveAndShareTheRemoteTexts) {
  Call call;
  call.bytesIn = std::numeric_limits<long long>::min();
  call.bytesOut = std::numeric_limits<long long>::max();
  call.cps = std::numeric_limits<std::int32_t>::min();
  call.SetLines(LineRange{(std::uint64_t{1} << 61) - 1, (std::uint64_t{1} << 62) - 1});
  call.direction = 2;
  call.closed = true;
  call.isProtected = true;
  EXPECT_EQ(call.bytesIn, std::numeric_limits<long long>::min());
  EXPECT_EQ(call.bytesOut, std::numeric_limits<long long>::max());
  EXPECT_EQ(call.cps, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(call.Lines().offset, (std::uint64_t{1} << 61) - 1);
  EXPECT_EQ(call.Lines().length, (std::uint64_t{1} << 62) - 1);
  EXPECT_EQ(call.direction, 2u);
  EXPECT_TRUE(call.closed);
  EXPECT_FALSE(call.aborted);
  EXPECT_EQ(call.ProtectedMark(), 'p');

  TextPool texts;
  const RemoteTexts one{texts.Add("Sysop"), texts.Add("Phone"), 0, texts.Add("Mailer"), 0};
  const RemoteTexts other{one.sysop, one.phone, 0, one.mailer, texts.Add("Station")};
  EXPECT_EQ(texts.AddRemote({}), 0u);
  const TextId id = texts.AddRemote(one);
  EXPECT_NE(id, 0u);
  EXPECT_NE(texts.AddRemote(other), id);
  for (int i = 0; i < 1000; ++i) texts.AddRemote({texts.Add(std::to_string(i)), 0, 0, 0, 0});
  EXPECT_EQ(texts.AddRemote(one), id);
  EXPECT_EQ(texts.Remote(id), one);
}

TEST(WindowExtraction, KeepsEachLineOnceInAWindowOfMoreThanAYear) {
  // The stamps of a window longer than a year stand in it two, ten or hundreds
  // of times; each call and each dial attempt is still one.
  for (long long days : {400LL, 3650LL, 100000LL}) {
    SCOPED_TRACE(days);
    Analysis a(CrLfLines({
                   "15 Jun 10:00:00 - once in the window",
                   "02 Mar 09:00:00 + Dialing node, 1:1/1, 555-0101",
                   "02 Mar 10:00:00 + Incoming call: 9600",
                   "02 Mar 10:00:01 : # 1:1/1 [1/2] 00:00:01, avg 3 cps",
               }),
               "ENG", {});
    a.EndToday(days);
    a.Analyse();
    EXPECT_EQ(a.WindowFile(), CrLfLines(a.Picked({1, 2, 3, 4})));
    EXPECT_EQ(a.sessions.calls.size(), 1u);
    EXPECT_EQ(a.CallLines(1), CrLfLines(a.Joined({a.Picked({3, 4}), {""}})));
    EXPECT_EQ(a.window->dialled, (std::unordered_map<std::string, long long>{{"1:1/1", 1}}));
  }
}

TEST(WindowExtraction, FindsEveryWindowLineAmongLongRunsOfOtherDays) {
  // Runs of other days' lines of many lengths, empty lines among them, put the
  // window's lines at every place within the bytes that the passing over the runs takes together.
  struct Piece {
    const char* line;
    bool kept;
  };
  const Piece kOdd[] = {
      {"01 Mar", true}, {"01 Mar\r", true}, {"01 Ma", false},  {"01 Ma\r", false}, {"01 Mar\rX", true}, {"", false},
      {"\r", false},    {"x01 Mar", false}, {"28 Feb", false}, {"28 Fe", false},   {"28 Feb\r", false},
  };
  std::string bytes;
  Lines kept;
  auto add = [&](const std::string& line, bool inWindow, const char* end) {
    bytes += line + end;
    if (!inWindow) return;
    std::string stored = line;
    if (std::string_view(end) == "\n" && !stored.empty() && stored.back() == '\r') stored.pop_back();
    kept.push_back(stored);
  };
  for (int run = 0; run < 40; ++run) {
    for (int i = 0; i < run; ++i) {
      add("28 Feb 10:00:00 - " + std::string(static_cast<std::size_t>(i % 23), 'x'), false, i % 3 ? "\r\n" : "\n");
      // An empty line after a call, which the passing over takes with the run.
      if (i % 4 == 1) add("", false, i % 8 == 1 ? "\r\n" : "\n");
    }
    add("01 Mar 10:00:00 - kept after " + std::to_string(run), true, run % 2 ? "\r\n" : "\n");
    const Piece& odd = kOdd[run % std::size(kOdd)];
    add(odd.line, odd.kept, "\n");
  }
  add("01 Mar", true, "");  // the last line, without its line end
  Analysis a(bytes, "ENG", {"01 Mar"});
  a.Analyse();
  EXPECT_EQ(a.WindowFile(), CrLfLines(kept));
}

TEST(WindowExtraction, NoLineOfTheWindowGivesAnEmptyWindowFileAndNoCalls) {
  Analysis a(CrLfLines({"01 Mar 10:00:00 + Incoming call: 9600"}), "ENG", {"02 Mar"});
  a.Analyse();
  EXPECT_EQ(a.WindowFile(), "");
  EXPECT_TRUE(a.window->dialled.empty());
  EXPECT_TRUE(a.sessions.calls.empty());
  EXPECT_TRUE(a.links.empty());
  // The window file has no name in TEMP, where no other run can meet it.
  EXPECT_EQ(DirectoryEntries(a.dir / "temp"), std::vector<std::string>{});
}

TEST(Analysis, SurvivesBadInputAndWritesOnlyIntoTemp) {
  using namespace std::string_literals;
  std::string longLine = "02 Mar 10:00:01 * ";
  while (longLine.size() < (1u << 20)) longLine += "a, b/c ";
  std::string garbage = "\x00\x01\xff\x1a\x7f garbage \x00\xfe"s;
  std::string log = CrLfLines({
      garbage,
      "02 Mar 10:00:00 + Incoming call: \x00\xff"s,
      longLine,
      "02",
      "",
      "02 Mar 10:00:02 * Sysop:",
      "02 Mar 10:00:03 * x, using",
      "02 Mar 10:00:04 * Protocol: ",
      "02 Mar 10:00:05 * # 1:1/1 [99999999999999999999999/-5] 9 avg 99999999999 cps",
      garbage,
  });
  Analysis a(log, "ENG", {"02 Mar"});
  a.Analyse();
  ASSERT_EQ(a.sessions.calls.size(), 1u);
  const Call& record = a.sessions.calls[0];
  const TextPool& t = a.sessions.texts;
  // Cuts that would run past a short text give the empty text; numbers too large are held at the limits.
  EXPECT_EQ(t[t.Remote(record.remote).sysop], "");
  EXPECT_EQ(t[t.Remote(record.remote).phone], "");
  EXPECT_EQ(t[t.Remote(record.remote).mailer], "");
  EXPECT_EQ(t[t.Remote(record.remote).protocol], "");
  EXPECT_EQ(t[record.onlineTime], "");
  EXPECT_EQ(record.bytesIn, 9200000000000000000LL);
  EXPECT_EQ(record.bytesOut, -5);
  EXPECT_EQ(record.cps, 2147483647);
  // The lines "02" and "" are shorter than a day stamp.
  EXPECT_EQ(a.CallLines(1), CrLfLines(a.Joined({a.Picked({2, 3, 6, 7, 8, 9}), {""}})));
  EXPECT_EQ(DirectoryEntries(a.dir.path), (std::vector<std::string>{"bt.log", "temp"}));
}

TEST(LinkTransfers, KeepTheOrderOfManyMegabytesOfLinesPerLink) {
  // More transfer lines than are held back at once, in blocks of a thousand for each of two links.
  Lines log = {"02 Mar 01:00:00 + Incoming call: 9600"};
  Lines toLink[2];
  const std::string filler(1000, 'x');
  for (int i = 0; i < 12000; ++i) {
    int link = i / 1000 % 2;
    if (i % 1000 == 0) log.push_back("02 Mar 01:00:01 * 1:1/" + std::to_string(link + 1) + "@x, using X 1");
    log.push_back("02 Mar 01:00:02 * SEND: [" + std::to_string(i) + "] " + filler);
    toLink[link].push_back(log.back());
  }
  log.push_back("02 Mar 01:00:03 * # 1:1/1 [0/0] 00:00:02, avg 1 cps");
  log.push_back("02 Mar 02:00:00 + Incoming call: 9600");
  log.push_back("02 Mar 02:00:03 * # 1:1/2 [0/0] 00:00:02, avg 1 cps");
  Analysis a(CrLfLines(log), "ENG", {"02 Mar"});
  a.Analyse();
  EXPECT_EQ(a.LinkList(), (TextList{"", "1:1/1", "1:1/2"}));
  EXPECT_TRUE(a.TransfersOf("1:1/1") == CrLfLines(toLink[0]));
  EXPECT_TRUE(a.TransfersOf("1:1/2") == CrLfLines(toLink[1]));
  // What does not wait in memory waits in one scratch file, whatever the number of links.
  EXPECT_TRUE(a.sessions.transfers.Spilled());
  EXPECT_EQ(DirectoryEntries(a.dir / "temp"), std::vector<std::string>{});
}

TEST(CallSummaries, TheFirstCallReadsTheWordsThatTheWindowsLastLineLeft) {
  // Call 1's lines have seven words; words 8 to 11 of its record come from the
  // window's last line, the line that was split last before the calls are read.
  Analysis a(CrLfLines({
                 "02 Mar 10:00:00 + Incoming call: 9600",
                 "02 Mar 10:00:01 * # 1:1/1 [1/2]",
                 "02 Mar 10:00:05 - w5 w6 w7 01:02:03, protected 77 w11",
                 "02 Mar 10:00:06 - a b c",
             }),
             "ENG", {"02 Mar"});
  a.Analyse();
  EXPECT_EQ(a.Records(), (Lines{R"("1:1/1","","","",0,1,2,77,"","10:00:01","01:02:03","",1,"p")"}));
}

TEST(CallSummaries, AProtectedMarkFromTheWindowsLastLineIsSettledAtTheEnd) {
  // Call 1's first line has seven words: its words 8, 9 and 11 are those of the
  // window's last line, which protects it only when one of them is the keyword.
  struct Case {
    const char* lastLine;
    const char* mark;
  };
  const Case kCases[] = {{"02 Mar 10:00:05 - w5 w6 w7 w8 protected w10 w11", "p"},
                         {"02 Mar 10:00:05 - w5 w6 w7 w8 w9 protected w11", " "}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lastLine);
    Analysis a(CrLfLines({"02 Mar 10:00:00 + Incoming call: 9600",
                          "02 Mar 10:00:01 * # 1:1/1 [1/2] 00:00:03, avg 5 cps", c.lastLine}),
               "ENG", {"02 Mar"});
    a.Analyse();
    EXPECT_EQ(a.Records(),
              (Lines{std::string(R"("1:1/1","","","",0,1,2,5,"","10:00:01","00:00:03","",1,")") + c.mark + "\""}));
  }
}

}  // namespace quilo

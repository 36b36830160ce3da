// A run that opens no call browser keeps no copy of the window's lines; where
// the analysis needs them again after all, the log (or the history store) is
// read a second time. The model comes out the same either way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/run.hpp"
#include "history/history_store.hpp"
#include "settings/report_window.hpp"
#include "support/scratch.hpp"
#include "support/settings_text.hpp"

namespace quilo {

namespace {

// Every figure of the model that a report, the site or the browser reads, as text.
std::string Fingerprint(const WindowModel& model) {
  std::string text = "lines " + std::to_string(model.windowLines) + "\n";
  auto add = [&text](std::initializer_list<long long> numbers) {
    for (long long number : numbers) text += std::to_string(number) + " ";
    text += "\n";
  };
  for (const Call& c : model.calls) {
    const RemoteTexts& r = model.RemoteOf(c);
    for (TextId id : {c.address, r.sysop, r.phone, r.protocol, c.startTime, c.endTime, c.onlineTime, r.mailer,
                      r.station, c.startDay, c.startClock})
      text += "[" + std::string(model.Text(id)) + "]";
    add({c.bytesIn, c.bytesOut, c.cps, static_cast<long long>(c.aborted), static_cast<long long>(c.direction),
         c.ProtectedMark(), static_cast<long long>(c.closed), static_cast<long long>(c.offset),
         static_cast<long long>(c.length)});
  }
  for (const auto& [offset, day] : model.dates) add({static_cast<long long>(offset), day});
  for (const Link& link : model.links) {
    const LinkTotals& t = link.totals;
    text += link.address + " ";
    add({static_cast<long long>(link.firstCall), t.calls, t.sessions, t.bytesIn, t.bytesOut, t.cps,
         static_cast<long long>(link.transfers.rows.size()), link.transfers.tally[kOtherIn]});
  }
  for (const FailedCallsRow& row : model.failed.rows) {
    text += row.address + " " + row.day + " " + row.lastGoodCall + " ";
    add({row.dayKey, row.counts.dials, row.counts.busy, row.counts.other, row.counts.aborted});
  }
  for (std::uint64_t at : model.failed.dialLines) add({static_cast<long long>(at)});
  return text;
}

// Calls of short lines leave the word slots above them to the window's last lines.
const std::vector<std::string> kShortLines = {
    "02 Mar 08:00:00 + Incoming call: 9600",
    "02 Mar 08:00:05 * # 3:3/3",
    "02 Mar 09:00:00 + Outgoing call: 4:4/4",
    "02 Mar 09:00:05 * # 4:4/4",
    "02 Mar 09:30:00 * one two three four five six Protected",
};

RunSettings RunOver(const ScratchDir& dir, const char* days) {
  Settings settings = SettingsOf("LOG " + (dir / "bt.log").string() + "\nTEMP " + dir.path.string() +
                                 "\nLANGUAGE ENG\nDAYS " + days + "\n");
  return SettleRun(settings, "", CivilDate{2026, 3, 2});
}

struct CopyCase {
  const char* what;
  std::vector<std::string> log;
  const char* days;
  bool readAgain;  ///< the analysis needs the window's lines again
};

}  // namespace

TEST(WindowCopy, IsMadeOnlyWhenTheAnalysisNeedsTheLinesAgainAndChangesNothing) {
  const std::vector<std::string> kCall = {
      "01 Mar 09:59:00 + Dialing node, 1:1/1, -Unpublished-",
      "01 Mar 10:00:00 + Outgoing call: 1:1/1",
      "01 Mar 10:00:02 * Establishing EMSI session",
      "01 Mar 10:00:04 * 1:1/1@fidonet, using Tallow 4",
      "01 Mar 10:00:05 * Session is password protected",
      "01 Mar 10:01:00 * # 1:1/1 [3000/0] 00:01:00, avg 50 cps",
      "",
      "02 Mar 08:00:00 + Incoming call: 33600/ARQ/V34",
      "02 Mar 08:00:04 * 2:2/2@fidonet, using Skiff 1",
      "02 Mar 08:00:10 * # 2:2/2 [0/100] 00:00:07, avg 14 cps",
  };
  // The lines of 02 Mar a year before, dated so by the year of days after them.
  std::vector<std::string> kTwoYears = {
      "02 Mar 07:00:00 + Incoming call: 33600/ARQ/V34",
      "02 Mar 07:00:04 * 9:9/9@fidonet, using Old 1",
      "02 Mar 07:00:10 * # 9:9/9 [9000/9000] 00:00:07, avg 14 cps",
      "15 Jun 12:00:00 - a day of the year between",
      "01 Dec 12:00:00 - another",
  };
  kTwoYears.insert(kTwoYears.end(), kCall.begin(), kCall.end());
  std::vector<std::string> kBoth = kTwoYears;
  kBoth.insert(kBoth.end(), kShortLines.begin(), kShortLines.end());
  const CopyCase kCases[] = {
      {"calls that need no line again", kCall, "2", false},
      {"calls of short lines", kShortLines, "2", true},
      {"a year's lines before the window's", kTwoYears, "2", true},
      {"both", kBoth, "2", true},
      {"an empty window", kCall, "0", false},
  };
  for (const CopyCase& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    WriteBytes(dir / "bt.log", CrLfLines(c.log));
    const RunSettings run = RunOver(dir, c.days);
    const WindowModel kept = AnalyseLog(run, true);
    const WindowModel made = AnalyseLog(run, false);
    EXPECT_TRUE(kept.windowCopied);
    EXPECT_EQ(made.windowCopied, c.readAgain);
    EXPECT_EQ(Fingerprint(made), Fingerprint(kept));
    // The lines of the calls where the copy was made after all.
    if (made.windowCopied) {
      for (std::size_t i = 0; i < kept.calls.size(); ++i)
        EXPECT_EQ(ReadCallLines(made, made.calls[i], CallLineForm::kAsLogged),
                  ReadCallLines(kept, kept.calls[i], CallLineForm::kAsLogged));
    }
    // The window read from a history store, whose days are read again from it when needed.
    HistoryStore store((dir / "quilo.db").string(), HistoryStore::Access::kAdd, 1);
    const HistoryAddition addition = AddToHistory(store, run, run.today);
    const WindowModel keptStored = AnalyseStoredWindow(run, store, addition.storedTo, true);
    const WindowModel madeStored = AnalyseStoredWindow(run, store, addition.storedTo, false);
    EXPECT_TRUE(keptStored.windowCopied);
    if (!c.readAgain) {
      EXPECT_FALSE(madeStored.windowCopied);
    }
    if (c.log == kShortLines) {
      EXPECT_TRUE(madeStored.windowCopied);
    }
    EXPECT_EQ(Fingerprint(madeStored), Fingerprint(keptStored));
  }
}

TEST(WindowCopy, HoldsTheLinesTheWindowWasMadeOfWhateverTheMailerAddedSince) {
  ScratchDir dir;
  const RunSettings run = RunOver(dir, "2");
  // The log as the run first read it, the call-end line of its last call half
  // written; as read again, it has grown.
  const std::string first = CrLfLines(kShortLines) + "02 Mar 09:35:00 + Incoming call: 9600\r\n02 Mar 09:40:00 * # 5:";
  const std::string grown = first + "5/5 [1/1] 00:00:01\r\n02 Mar 10:00:00 + Incoming call: 9600\r\n";
  std::string_view left;
  const LineBlocks lines = [&left](std::string_view& block) {
    if (left.empty()) return false;
    block = left;
    left = {};
    return true;
  };
  left = first;
  const WindowModel kept = AnalyseLines(run, lines, run.days.first, run.days.last);
  left = first;
  const WindowModel made = AnalyseLines(run, lines, run.days.first, run.days.last, {}, AnalysisDepth::kWhole,
                                        [&left, &grown] { left = grown; });
  ASSERT_TRUE(made.windowCopied);
  EXPECT_EQ(Fingerprint(made), Fingerprint(kept));
  ASSERT_EQ(made.calls.size(), kept.calls.size());
  for (std::size_t i = 0; i < kept.calls.size(); ++i)
    EXPECT_EQ(ReadCallLines(made, made.calls[i], CallLineForm::kAsLogged),
              ReadCallLines(kept, kept.calls[i], CallLineForm::kAsLogged));
}

}  // namespace quilo

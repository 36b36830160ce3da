// The window's lines analysed in parts side by side give the very model and
// reports that one thread gives, wherever the parts begin: inside a call's
// transfer lines, in the middle of a long call, at a line of 100 MB.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "analysis/window_analysis.hpp"
#include "driver/run.hpp"
#include "host/files.hpp"
#include "host/text_reader.hpp"
#include "settings/report_window.hpp"
#include "support/call_lines.hpp"
#include "support/scratch.hpp"
#include "support/settings_text.hpp"

namespace quilo {

namespace {

namespace fs = std::filesystem;

// Everything of the model that a report, the site, the browser or the store reads, as text.
std::string ModelText(const WindowModel& model) {
  std::string text = "texts " + std::to_string(model.texts.starts.size()) + " " + model.texts.bytes + "\n";
  auto number = [&text](long long n) { text += std::to_string(n) + " "; };
  for (const Call& c : model.calls) {
    const RemoteTexts& r = model.RemoteOf(c);
    for (TextId id : {c.address, c.remote, r.sysop, r.phone, r.protocol, c.startTime, c.endTime, c.onlineTime, r.mailer,
                      r.station, c.startDay, c.startClock}) {
      number(id);
    }
    for (long long n :
         {c.bytesIn, c.bytesOut, static_cast<long long>(c.cps), static_cast<long long>(c.aborted),
          static_cast<long long>(c.direction), static_cast<long long>(c.ProtectedMark()),
          static_cast<long long>(c.closed), static_cast<long long>(c.offset), static_cast<long long>(c.length)}) {
      number(n);
    }
    text += "\n";
  }
  for (const Link& link : model.links) {
    text += link.address + " ";
    const LinkTotals& t = link.totals;
    for (long long n :
         {static_cast<long long>(link.firstCall), t.calls, t.sessions, t.outgoing, t.incoming, t.aborted, t.bytesIn,
          t.bytesOut, t.incomingSeconds, t.outgoingSeconds, t.cps, static_cast<long long>(link.transfers.logged)}) {
      number(n);
    }
    for (const FileRow& row : link.transfers.rows) {
      number(row.day);
      number(row.time);
      number(row.wholeName);
      text += row.direction + std::string(row.name.data(), row.name.size()) + std::string(row.rate.data(), 4) + " ";
      number(row.size);
    }
    for (const MailSum& sum : link.transfers.mail) {
      number(sum.bytes);
      number(sum.seconds);
    }
    for (long long tally : link.transfers.tally) number(tally);
    text += "\n";
  }
  for (const auto& [offset, day] : model.dates) number(static_cast<long long>(offset)), number(day);
  for (const auto& [day, dials] : model.dialsByDay) number(day), number(dials);
  for (std::uint64_t at : model.failed.dialLines) number(static_cast<long long>(at));
  if (model.lateNewest) text += model.lateNewest->text;
  return text;
}

// How the log is handed to the analysis: as lines alone; or also read again,
// so that no window copy is made as the lines go by, and looked over first
// for where its stamps change; or looked over so, with the window copy made.
enum class LogSource { kLines, kRereadAndScanned, kScanned };

// The model and every report of a run over the log on 02 Mar 2026 (the failed calls
// too), the lines analysed and the reports written on as many threads as `parallel`
// says, the log handed over as `source` says.
std::map<std::string, std::string> OutputsOf(const fs::path& log, bool english, int days,
                                             const AnalysisThreads& parallel, bool reports = true,
                                             LogSource source = LogSource::kLines) {
  ScratchDir dir;
  const std::string at = dir.path.string() + "/";
  std::string config = "LOG " + log.string() + "\nTEMP " + at + "\nLANGUAGE " + (english ? "ENG" : "RUS") + "\nDAYS " +
                       std::to_string(days) + "\nALLSTAT " + at + "all.out\nTHREADS " +
                       std::to_string(parallel.threads) + "\n";
  for (int report = 1; report <= 8; ++report) {
    config += "OUTSTAT" + std::to_string(report) + " " + at + "quilo" + std::to_string(report) + ".out\n";
  }
  const RunSettings run = SettleRun(SettingsOf(config), "", CivilDate{2026, 3, 2});
  TextReader reader(log.string());
  WindowDays window{run.days.first, run.days.last, DaysFromCivil(run.today) + 1, {}};
  if (source == LogSource::kRereadAndScanned) window.rewind = [&reader] { reader.Seek(0); };
  if (source != LogSource::kLines) {
    window.seek = [&reader](std::uint64_t offset) { reader.Seek(offset); };
    window.readAt = [&reader](std::uint64_t offset, char* into, std::size_t length) {
      return reader.ReadAt(offset, into, length);
    };
    window.size = reader.SizeWhenOpened();
  }
  const WindowModel model = AnalyseWindow([&reader](std::string_view& block) { return reader.NextBlock(block); },
                                          window, run.language, ScratchName(run, ""), DepthOfRun(run), parallel);
  std::map<std::string, std::string> outputs{{"model", ModelText(model)}};
  if (!reports) return outputs;
  WriteOutputs(model, run, nullptr);
  for (const auto& entry : fs::directory_iterator(dir.path)) {
    outputs[entry.path().filename().string()] = ReadBytes(entry.path());
  }
  return outputs;
}

// Parts of a few lines each, begun on more lines than they hold, on fewer, or
// on none; the links' transfer lines read a few links at a time; the log
// looked over for its stamps in parts of a few bytes, read a few bytes at a time.
const AnalysisThreads kParted[] = {
    {4, 200, 2000, 2, 100, 64}, {3, 700, 150, 1, 7, 5}, {2, 1, 0, 3, 333, 1000}, {3, 48, 200, 1, 0, 1 << 20}};

void ExpectTheSameOnThreads(const fs::path& log, bool english, int days, bool reports = true) {
  const std::map<std::string, std::string> serial = OutputsOf(log, english, days, AnalysisThreads{}, reports);
  for (const AnalysisThreads& parallel : kParted) {
    for (LogSource source : {LogSource::kLines, LogSource::kRereadAndScanned, LogSource::kScanned}) {
      SCOPED_TRACE(std::to_string(parallel.threads) + " threads, parts of " + std::to_string(parallel.partBytes) +
                   " bytes, the log handed over as " + std::to_string(static_cast<int>(source)));
      const std::map<std::string, std::string> parted = OutputsOf(log, english, days, parallel, reports, source);
      ASSERT_EQ(parted.size(), serial.size());
      for (const auto& [name, bytes] : serial) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(parted.at(name) == bytes);
      }
    }
  }
}

}  // namespace

TEST(AnalysisThreads, TheFixturesGiveOneThreadsReports) {
  for (const auto& entry : fs::recursive_directory_iterator(QUILO_FIXTURES)) {
    if (entry.path().extension() != ".log") continue;
    SCOPED_TRACE(entry.path().string());
    const bool english = entry.path().filename().string().find("russian") == std::string::npos;
    for (int days : {3, 400}) ExpectTheSameOnThreads(entry.path(), english, days);
  }
}

TEST(AnalysisThreads, GeneratedLogsGiveOneThreadsReports) {
  ScratchDir dir;
  for (const char* language : {"eng", "rus"}) {
    SCOPED_TRACE(language);
    const fs::path log = dir / (std::string(language) + ".log");
    RunResult made = RunProgramIn(dir.path, {QUILO_LOGGEN, "--size", "400K", "--days", "20", "--links", "40", "--end",
                                             "2026-03-02", "--language", language, "--seed", "7"});
    ASSERT_EQ(made.status, 0) << made.err;
    WriteBytes(log, made.out);
    ExpectTheSameOnThreads(log, std::string(language) == "eng", 400);
  }
}

TEST(AnalysisThreads, TheFuzzCorpusGivesOneThreadsReports) {
  ScratchDir dir;
  const fs::path corpus = fs::path(QUILO_FIXTURES) / ".." / "fuzz" / "corpus";
  for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().string());
    const std::string input = ReadBytes(entry.path());
    if (input.empty()) continue;
    // The pipeline's first byte chooses the language and the window; the other targets' inputs are lines as well.
    const fs::path log = dir / "bt.log";
    WriteBytes(log, input.substr(1));
    ExpectTheSameOnThreads(log, (input[0] & 1) != 0, (input[0] & 2) != 0 ? 400 : 3);
  }
}

TEST(AnalysisThreads, CallsOverManyPartsAndALogOfOneCall) {
  ScratchDir dir;
  // One call whose transfer lines run over many parts, a call of one line
  // between, lines without words, and a call that the window's end leaves open.
  std::string lines = IncomingCallLines("01 Mar", "2:50/7", 1, 100);
  std::string transfers;
  for (int i = 0; i < 300; ++i) {
    transfers += "02 Mar 10:00:" + std::to_string(10 + i % 50) + " * RECV: [FILE" + std::to_string(i) +
                 ".ZIP] 1000 OK: 00:01, 1000 cps\r\n";
    if (i % 37 == 0) transfers += "\r\n02 Mar\r\n";
    // A name longer than the report's column, which the site shows whole.
    if (i % 41 == 0) {
      transfers +=
          "02 Mar 10:01:00 * RECV: [A_NAME_OF_MORE_THAN_EIGHTEEN_" + std::to_string(i) + ".ZIP] 5 OK: 00:01, 5 cps\r\n";
    }
  }
  lines +=
      "02 Mar 10:00:00 + Incoming call: 33600\r\n02 Mar 10:00:01 * Establishing EMSI session\r\n"
      "02 Mar 10:00:02 * 2:50/8@fidonet, using Skiff 1\r\n" +
      transfers + "02 Mar 10:09:00 * # 2:50/8 [300000/0] 00:09:00, avg 555 cps\r\n" +
      "02 Mar 10:10:00 * # 2:50/9 [1/2] 00:00:01, avg 3 cps\r\n" + IncomingCallLines("02 Mar", "2:50/9", 3, 7) +
      // A transfer line of few words reads the rest from the link before it in address order.
      "02 Mar 10:20:00 + Incoming call: 33600\r\n02 Mar 10:20:01 * 2:50/11@fidonet, using Skiff 1\r\n"
      "02 Mar 10:20:02 * SEND: [B.ARJ]\r\n02 Mar 10:20:03 * # 2:50/11 [0/5] 00:00:03, avg 1 cps\r\n"
      "02 Mar 11:00:00 + Outgoing call: 2:50/10\r\n02 Mar 11:00:01 * RECV: [A.PKT] 10 OK: 00:01, 10 cps\r\n";
  WriteBytes(dir / "bt.log", lines);
  ExpectTheSameOnThreads(dir / "bt.log", true, 3);
  WriteBytes(dir / "one.log", IncomingCallLines("02 Mar", "2:50/7", 1, 100));
  ExpectTheSameOnThreads(dir / "one.log", true, 3);
}

// Logs whose lines the look-over for the stamps and the parts cut where a
// thread sees them alone: a log of one line, with and without its line end;
// lines ended by LF alone among CR LF; stamps that step back and forward again;
// lines without a stamp inside a call and between calls; empty lines in runs;
// a call left open by a last line without its line end; a final Ctrl-Z.
TEST(AnalysisThreads, LinesThatALookOverInPartsMustSeeWhole) {
  const std::string call = IncomingCallLines("02 Mar", "2:50/7", 1, 100);
  const std::string earlier = IncomingCallLines("01 Mar", "2:50/8", 2, 300);
  const struct {
    const char* name;
    std::string log;
  } kLogs[] = {
      {"one line", "02 Mar 10:00:00 + Incoming call: 33600\r\n"},
      {"one line without its line end", "02 Mar 10:00:00 + Incoming call: 33600"},
      {"LF alone", earlier +
                       "02 Mar 10:00:00 + Incoming call: 33600\n02 Mar 10:00:01 * 2:50/9@fidonet, using Skiff 1\n"
                       "\n02 Mar 10:00:02 * # 2:50/9 [1/2] 00:00:02, avg 1 cps\n\n" +
                       call},
      {"stamps that step back", call + earlier + call + "28 Feb 09:00:00 + Outgoing call: 2:50/10\r\n" + call},
      {"lines without a stamp", earlier + "Mailer started\r\n" + call.substr(0, call.size() / 2) +
                                    "---- a note ----\r\n\r\n" + call.substr(call.size() / 2) + "x\r\n" + call},
      {"empty lines in runs", "\r\n\n" + earlier + "\r\n\r\n\n" + call + "\n\n" + call + "\r\n"},
      {"an open call without its last line end",
       call + "02 Mar 11:00:00 + Incoming call: 33600\r\n02 Mar 11:00:01 * 2:50/11@fidonet, using Skiff 1"},
      {"a final Ctrl-Z", earlier + call + "\x1a"},
  };
  ScratchDir dir;
  for (const auto& [name, log] : kLogs) {
    SCOPED_TRACE(name);
    WriteBytes(dir / "bt.log", log);
    for (int days : {3, 400}) ExpectTheSameOnThreads(dir / "bt.log", true, days);
  }
}

TEST(AnalysisThreads, ALineOf100MegabytesInACall) {
  ScratchDir dir;
  std::string log = IncomingCallLines("01 Mar", "2:50/7", 1, 100);
  log += "02 Mar 10:00:00 + Incoming call: 33600\r\n02 Mar 10:00:01 * 2:50/8@fidonet, using Skiff 1\r\n";
  log += "02 Mar 10:00:02 * RECV: [A.ZIP] 10 OK: 00:01, 10 cps ";
  log.append(std::size_t{100} << 20, 'x');
  log += "\r\n02 Mar 10:00:03 * # 2:50/8 [10/0] 00:00:03, avg 3 cps\r\n" + IncomingCallLines("02 Mar", "2:50/9", 2, 5);
  WriteBytes(dir / "bt.log", log);
  log.clear();
  log.shrink_to_fit();
  // The model alone: the reports would print the line's file name and no more.
  const std::string serial = OutputsOf(dir / "bt.log", true, 3, AnalysisThreads{}, false).at("model");
  // Looked over for its stamps in parts that begin inside the line, and in parts smaller than a block.
  for (const AnalysisThreads& parallel :
       {AnalysisThreads{4, 4096, 8192, 1}, AnalysisThreads{2, 1, 0, 1, 1 << 20, 1 << 22}}) {
    EXPECT_TRUE(OutputsOf(dir / "bt.log", true, 3, parallel, false, LogSource::kLines).at("model") == serial);
    EXPECT_TRUE(OutputsOf(dir / "bt.log", true, 3, parallel, false, LogSource::kRereadAndScanned).at("model") ==
                serial);
  }
}

}  // namespace quilo

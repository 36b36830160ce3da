// Feeds arbitrary bytes as a mailer log through the analysis, every report
// (the failed calls too), the web site and ALLSTAT, and the exports (calls and figures), in a scratch directory of
// its own. The first byte chooses the log language, the
// window length and whether a history store (new for each input) takes the
// lines first and gives the window back; a store so made must pass its own
// check. No control byte of the log may reach the sysops' and mailers' reports
// or the export. The window's lines analysed in parts of a few lines on three
// threads must give the model that one thread gives.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "analysis/stored_window.hpp"
#include "analysis/window_analysis.hpp"
#include "driver/run.hpp"
#include "fuzz/fuzz_scratch.hpp"
#include "history/history_store.hpp"
#include "host/files.hpp"
#include "host/host_error.hpp"
#include "host/text_reader.hpp"
#include "reports/export.hpp"
#include "settings/report_window.hpp"
#include "settings/vocabulary.hpp"
#include "support/settings_text.hpp"

using namespace quilo;

namespace {

// True when the text holds a control byte other than those of its line ends.
bool HoldsStrayControlBytes(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) continue;
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

void ExpectNoStrayControlBytes(std::string_view text) {
  if (HoldsStrayControlBytes(text)) abort();
}

void ExpectMaskedReports(const std::string& root) {
  for (int report : {6, 7, kFailedCallsReport}) {
    TextReader file(root + "/quilo" + std::to_string(report) + ".out");
    std::string_view block;
    while (file.NextBlock(block)) ExpectNoStrayControlBytes(block);
  }
}

// The brackets and braces of a JSON text, outside its strings, close in the
// order they opened, and the text is one value.
void ExpectBalancedJson(std::string_view text) {
  std::string open;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    if (c == '{' || c == '[') open += c;
    if (c == '}' || c == ']') {
      if (open.empty() || open.back() != (c == '}' ? '{' : '[')) abort();
      open.pop_back();
      if (open.empty() && text.find_first_not_of(" \n", i + 1) != std::string_view::npos) abort();
    }
  }
  if (inString || !open.empty()) abort();
}

// The call export as --export writes it, the calls streamed from the lines one
// at a time: from the store when there is one, else from the log.
std::string StreamedExport(const RunSettings& run, long long first, long long last, ExportFormat format,
                           HistoryStore* history, std::uint64_t storedTo) {
  std::string text;
  CallExport exported(first, last, format, ChooseVocabulary(run.settings.language.value),
                      [&text](std::string_view piece) { text += piece; });
  auto take = [&exported](const StreamedCall& call) { exported.Add(call); };
  if (history != nullptr) {
    StoredLines lines = ReadStoredLines(*history, first, last, run.settings.log.value, storedTo);
    StreamLines(
        run, [&lines](std::string_view& block) { return lines.Next(block); }, first, last,
        [&lines] { return lines.handed; }, take);
  } else {
    TextReader log(run.settings.log.value);
    StreamLines(
        run, [&log](std::string_view& block) { return log.NextBlock(block); }, first, last, {}, take);
  }
  exported.Finish();
  return text;
}

void ExportAll(const WindowModel& model, const RunSettings& run, HistoryStore* history = nullptr,
               std::uint64_t storedTo = 0) {
  const long long last = DaysFromCivil(run.endDay);
  const long long first = last - static_cast<long long>(run.reportWindow.size() - 1) + 1;
  const Vocabulary vocabulary = ChooseVocabulary(run.settings.language.value);
  for (ExportFormat format : {ExportFormat::kJson, ExportFormat::kCsv, ExportFormat::kSummary}) {
    std::string text;
    auto gather = [&text](std::string_view piece) {
      if (piece.empty()) abort();  // a piece is handed on only when there is one
      text += piece;
    };
    if (format == ExportFormat::kSummary) {
      ExportSummary(model, first, last, gather);
    } else {
      ExportCalls(model, first, last, format, vocabulary, gather);
      // Streamed one call at a time, the export is the same, byte for byte.
      if (StreamedExport(run, first, last, format, history, storedTo) != text) abort();
    }
    ExpectNoStrayControlBytes(text);
    if (format != ExportFormat::kCsv) ExpectBalancedJson(text);
    // JSON writes a control byte as "\u00XX": with the texts masked, none is left to write.
    for (std::size_t i = 0; format != ExportFormat::kCsv && i + 1 < text.size(); ++i) {
      if (text[i] != '\\') continue;
      if (text[i + 1] == 'u') abort();
      ++i;
    }
  }
}

// The failed calls' sums are those of their rows, every row has a failure or an aborted session,
// and no row more failures than dials.
void ExpectFailedCallsAddUp(const FailedCalls& failed) {
  FailedCallCounts sums;
  for (const FailedCallsRow& row : failed.rows) {
    if (row.counts.Failed() == 0 && row.counts.aborted == 0) abort();
    if (row.counts.Failed() > row.counts.dials) abort();
    sums.Add(row.counts);
  }
  const FailedCallCounts& t = failed.totals;
  if (sums.dials != t.dials || sums.Failed() != t.Failed() || sums.aborted != t.aborted) abort();
  if (!std::is_sorted(failed.dialLines.begin(), failed.dialLines.end())) abort();
}

// The model of the run's window without the failed calls, analysed as `parallel`
// says; with `scanned` the log is looked over for its stamps first, and its
// window's lines are read by the workers.
WindowModel ModelOn(const RunSettings& run, const AnalysisThreads& parallel, bool scanned = false) {
  TextReader log(run.settings.log.value);
  WindowDays days{run.days.first, run.days.last, DaysFromCivil(run.today) + 1, {}};
  if (scanned) {
    days.rewind = [&log] { log.Seek(0); };
    days.seek = [&log](std::uint64_t at) { log.Seek(at); };
    days.readAt = [&log](std::uint64_t at, char* into, std::size_t length) { return log.ReadAt(at, into, length); };
    days.size = log.SizeWhenOpened();
  }
  return AnalyseWindow([&log](std::string_view& block) { return log.NextBlock(block); }, days, run.language,
                       ScratchName(run, ""), AnalysisDepth::kWithoutFailedCalls, parallel);
}

bool SameCall(const Call& a, const Call& b) {
  return a.address == b.address && a.remote == b.remote && a.startTime == b.startTime && a.endTime == b.endTime &&
         a.onlineTime == b.onlineTime && a.startDay == b.startDay && a.startClock == b.startClock &&
         a.bytesIn == b.bytesIn && a.bytesOut == b.bytesOut && a.cps == b.cps && a.aborted == b.aborted &&
         a.direction == b.direction && a.isProtected == b.isProtected && a.closed == b.closed && a.offset == b.offset &&
         a.length == b.length;
}

bool SameLink(const Link& a, const Link& b) {
  const LinkTotals &x = a.totals, &y = b.totals;
  if (a.address != b.address || a.firstCall != b.firstCall || x.calls != y.calls || x.sessions != y.sessions ||
      x.bytesIn != y.bytesIn || x.bytesOut != y.bytesOut || x.cps != y.cps || x.aborted != y.aborted ||
      a.transfers.logged != b.transfers.logged || a.transfers.rows.size() != b.transfers.rows.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.transfers.rows.size(); ++i) {
    const FileRow &r = a.transfers.rows[i], &q = b.transfers.rows[i];
    if (r.day != q.day || r.time != q.time || r.wholeName != q.wholeName || r.direction != q.direction ||
        r.name != q.name || r.size != q.size || r.rate != q.rate) {
      return false;
    }
  }
  for (int k = 0; k < 3; ++k) {
    if (a.transfers.mail[k].bytes != b.transfers.mail[k].bytes ||
        a.transfers.mail[k].seconds != b.transfers.mail[k].seconds) {
      return false;
    }
  }
  return std::equal(std::begin(a.transfers.tally), std::end(a.transfers.tally), std::begin(b.transfers.tally));
}

void ExpectTheSameModel(const WindowModel& one, const WindowModel& parted) {
  if (one.texts.bytes != parted.texts.bytes || one.texts.starts != parted.texts.starts ||
      one.texts.remotes != parted.texts.remotes || one.calls.size() != parted.calls.size() ||
      one.links.size() != parted.links.size() || one.failed.dialLines != parted.failed.dialLines ||
      one.dialsByDay != parted.dialsByDay || one.dates != parted.dates) {
    abort();
  }
  for (std::size_t i = 0; i < one.calls.size(); ++i) {
    if (!SameCall(one.calls[i], parted.calls[i])) abort();
  }
  for (std::size_t i = 0; i < one.links.size(); ++i) {
    if (!SameLink(one.links[i], parted.links[i])) abort();
  }
}

void ExpectTheSameOnThreads(const RunSettings& run) {
  const WindowModel one = ModelOn(run, AnalysisThreads{});
  ExpectTheSameModel(one, ModelOn(run, AnalysisThreads{3, 48, 200, 1}));
  ExpectTheSameModel(one, ModelOn(run, AnalysisThreads{3, 48, 200, 1, 7, 5}, true));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string& root = FuzzScratchRoot({{"tmp"}, {}});
  {
    TextWriter log(root + "/bt.log");
    log.Write(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    log.Close();
  }
  const bool withHistory = (data[0] & 4) != 0;
  const std::string store = root + "/h.db";
  for (const char* part : {"", "-wal", "-shm"}) unlink((store + part).c_str());
  std::string config = "LOG " + root + "/bt.log\nTEMP " + root + "/tmp\nLANGUAGE " + (data[0] & 1 ? "ENG" : "RUS") +
                       "\nDAYS " + (data[0] & 2 ? "400" : "3") + "\n";
  for (int report = 1; report <= kReportCount; ++report) {
    config += "OUTSTAT" + std::to_string(report) + " " + root + "/quilo" + std::to_string(report) + ".out\n";
  }
  config += "ALLSTAT " + root + "/all.out\nHTMLSTAT " + root + "/page.htm\n";
  if (withHistory) config += "HISTORY " + store + "\n";
  RunSettings run = SettleRun(SettingsOf(config), "", CivilDate{2026, 3, 2});
  try {
    if (withHistory) {
      HistoryStore history(store, HistoryStore::Access::kAdd, 0);
      HistoryAddition addition = AddToHistory(history, run, run.today);
      WindowModel model = AnalyseStoredWindow(run, history, addition.storedTo);
      WriteOutputs(model, run, &history);
      ExportAll(model, run, &history, addition.storedTo);
      // What this program wrote, it must find sound; the summary reads every day's calls.
      if (!history.Check().empty()) abort();
      history.Summary();
    } else {
      WindowModel model = AnalyseLog(run);
      ExpectFailedCallsAddUp(model.failed);
      ExpectTheSameOnThreads(run);
      WriteOutputs(model, run, nullptr);
      ExportAll(model, run);
    }
    ExpectMaskedReports(root);
  } catch (const HostError&) {
    // a failing file operation is a clean end of the run
  }
  return 0;
}

#include "driver/history_commands.hpp"

#include <functional>
#include <optional>
#include <string>

#include "analysis/stored_window.hpp"
#include "driver/run.hpp"
#include "history/history_store.hpp"
#include "host/console.hpp"
#include "host/files.hpp"
#include "reports/export.hpp"
#include "text/dates.hpp"
#include "text/numbers.hpp"

namespace quilo {

// --history: what the store holds, and SQLite's check and the store's own.
int ShowHistory(const CivilDate& today, const ConfigurationFile& configuration) {
  std::optional<RunSettings> run = SettleCommand(today, configuration);
  if (!run) return kExitFailure;
  const std::string& name = run->settings.history.value;
  if (name.empty())
    throw SettingsError(configuration.shown + ": HISTORY names no store, so there is no history to show");
  HistoryStore store(name, HistoryStore::Access::kRead, MaintenanceSettingsOf(*run).lockWaitSeconds);
  // A damaged store is named, never mended: the faults go first, and nothing is counted over them.
  const std::vector<std::string> faults = store.Check();
  for (const std::string& fault : faults) ConsoleError(name + ": damaged: " + fault);
  if (!faults.empty()) return kExitFailure;
  const HistorySummary summary = store.Summary();
  ConsoleLine("History store " + name);
  if (summary.firstDay) {
    ConsoleLine("Days:  " + FormatIsoDate(CivilFromDays(*summary.firstDay)) + " to " +
                FormatIsoDate(CivilFromDays(*summary.lastDay)) + ", " + std::to_string(summary.days) +
                " days stored, " + GroupDigits(summary.lines) + " lines");
  } else {
    ConsoleLine("Days:  none stored yet");
  }
  ConsoleLine("Calls: " + GroupDigits(summary.calls) + " closed calls of " + GroupDigits(summary.links) + " links");
  ConsoleLine("Size:  " + GroupDigits(summary.fileBytes) + " bytes");
  ConsoleLine("Check: sound (SQLite's integrity check, every day's lines and calls)");
  return kExitDone;
}

// --export json|csv|summary [FROM [TO]]: the calls, or their figures, of the days from FROM to TO (FROM
// alone: to today; neither: the report window), from the store when there is
// one, else from the log.
int ExportHistory(const std::vector<std::string_view>& words, const CivilDate& today,
                  const ConfigurationFile& configuration) {
  auto usage = [](const std::string& why) {
    ConsoleError("quilo --export: " + why + "; usage: quilo --export json|csv|summary [FROM [TO]], days as yyyy-mm-dd");
    return kExitUsage;
  };
  if (words.empty() || words.size() > 3) return usage("one format and at most two days");
  ExportFormat format = ExportFormat::kJson;
  if (words[0] == "csv") {
    format = ExportFormat::kCsv;
  } else if (words[0] == "summary") {
    format = ExportFormat::kSummary;
  } else if (words[0] != "json") {
    return usage("\"" + std::string(words[0]) + "\" is none of json, csv and summary");
  }
  std::optional<long long> days[2];
  for (std::size_t i = 1; i < words.size(); ++i) {
    std::optional<CivilDate> date = ParseIsoDate(words[i]);
    if (!date) return usage("\"" + std::string(words[i]) + "\" is no day");
    days[i - 1] = DaysFromCivil(*date);
  }
  QuietConsole();
  std::optional<RunSettings> run = SettleCommand(today, configuration);
  if (!run) return kExitFailure;
  long long last = days[1] ? *days[1] : days[0] ? DaysFromCivil(today) : DaysFromCivil(run->endDay);
  long long first = days[0] ? *days[0] : last - run->days.count + 1;
  if (first > last) return usage("FROM comes after TO");
  const std::string& log = run->settings.log.value;
  EnsureTheLogCanBeRead(run->settings.log, configuration);
  // The lines of the days: from the store when there is one, the log's new lines
  // added to it first; else from the log.
  std::optional<HistoryStore> store;
  std::optional<HistoryAddition> addition;
  std::optional<StoredLines> stored;
  std::optional<TextReader> reader;
  LineBlocks lines;
  std::function<std::optional<long long>()> blockDay;
  if (const std::string& name = run->settings.history.value; !name.empty()) {
    store.emplace(name, HistoryStore::Access::kAdd, MaintenanceSettingsOf(*run).lockWaitSeconds, log);
    addition = AddToHistory(*store, *run, run->today);
    stored.emplace(ReadStoredLines(*store, first, last, log, addition->storedTo));
    lines = [&stored](std::string_view& block) { return stored->Next(block); };
    blockDay = [&stored] { return stored->handed; };
  } else {
    reader.emplace(log);
    lines = [&reader](std::string_view& block) { return reader->NextBlock(block); };
  }
  // The export goes out as it is made: the calls of a long window are never all
  // held, as calls or as text; the figures are sums of the window's model.
  std::optional<LateNewest> late;
  if (format == ExportFormat::kSummary) {
    const WindowModel model = AnalyseLines(*run, lines, first, last, blockDay);
    ExportSummary(model, first, last, WriteStandardOutput);
    late = model.lateNewest;
  } else {
    CallExport exported(first, last, format, run->language.words, WriteStandardOutput);
    late =
        StreamLines(*run, lines, first, last, blockDay, [&exported](const StreamedCall& call) { exported.Add(call); });
    exported.Finish();
  }
  // The export's days are read as a run reads its window: a clock behind the mailer's is said the same way.
  WarnOfALateNewestLine(*run, late, addition ? &*addition : nullptr, first);
  return kExitDone;
}

}  // namespace quilo

// Feeds arbitrary bytes to the configuration reader, the sorting of the
// arguments and the command line and report window rules: the first line is
// the command tail (its words split at blanks, the period words among them), the rest QUILO.CFG.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "settings/command_line.hpp"
#include "settings/report_window.hpp"
#include "settings/settings.hpp"
#include "settings/vocabulary.hpp"
#include "support/settings_text.hpp"

using namespace quilo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t end = input.find('\n');
  std::string_view tail = input.substr(0, end);
  std::string_view config = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);
  // The tail's words as the command line gives them: a run or a check never takes a word of "--" as its offset.
  std::vector<std::string> words;
  for (std::string_view rest = tail; !rest.empty();) {
    std::size_t blank = rest.find(' ');
    words.emplace_back(rest.substr(0, blank));
    rest.remove_prefix(blank == std::string_view::npos ? rest.size() : blank + 1);
  }
  const Arguments arguments = ReadArguments(words);
  if (arguments.mode == Arguments::Mode::kRun || arguments.mode == Arguments::Mode::kCheck) {
    for (std::string_view rest = arguments.tail; !rest.empty();) {
      if (rest.substr(0, 2) == "--") abort();
      std::size_t blank = rest.find(' ');
      rest.remove_prefix(blank == std::string_view::npos ? rest.size() : blank + 1);
    }
  }
  // A period read is sound or refused, never a window of no days or of more than ten years.
  const CivilDate today{2026, 3, 2};
  const ReportPeriod period = ReadPeriod(arguments.period, today);
  if (period.refused.empty()) {
    if (period.range && (period.first > period.last || period.last - period.first + 1 > kLongestPeriodDays)) abort();
    if (period.days < 0 || period.days > kLongestPeriodDays) abort();
  } else if (arguments.period.empty()) {
    abort();
  }
  RunSettings run;
  try {
    ReadSettings read = ParseConfiguration(LinesOfText(config));
    for (const Finding& finding : read.findings) {
      // A finding is one line of printable text.
      for (char c : FindingLine(finding)) {
        if (static_cast<unsigned char>(c) < 0x20) abort();
      }
    }
    run.settings = read.settings;
  } catch (const SettingsError&) {
    return 0;  // no text file of settings: the run ends before it touches anything
  }
  ReadCommandLine(run, tail);
  if (period.refused.empty()) run.period = period;
  ComputeReportWindow(run, today);
  // The window's days and its day stamps agree, and a period's window is the period.
  if (static_cast<long long>(run.reportWindow.size()) - 1 != run.days.count) abort();
  if (run.days.count > 0 && run.days.last - run.days.first + 1 != run.days.count) abort();
  if (run.period.range && (run.days.first != run.period.first || run.days.last != run.period.last)) abort();
  CompleteOutputNames(run);
  Vocabulary vocabulary = ChooseVocabulary(run.settings.language.value);
  if (SysopColumnOf(run.settings.language.value) < 0 || vocabulary.word[kSysop].empty()) abort();
  return 0;
}

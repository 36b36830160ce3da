// Feeds arbitrary bytes to the configuration reader, the sorting of the
// arguments and the command line and report window rules: the first line is
// the command tail (its words split at blanks), the rest QUILO.CFG.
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
  ComputeReportWindow(run, CivilDate{2026, 3, 2});
  CompleteOutputNames(run);
  Vocabulary vocabulary = ChooseVocabulary(run.settings.language.value);
  if (SysopColumnOf(run.settings.language.value) < 0 || vocabulary.word[kSysop].empty()) abort();
  return 0;
}

// Feeds arbitrary bytes to the configuration reader and the command line and
// report window rules: the first line is the command tail, the rest QUILO.CFG.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/host_error.hpp"
#include "settings/report_window.hpp"
#include "settings/settings.hpp"
#include "settings/vocabulary.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t end = input.find('\n');
  std::string_view tail = input.substr(0, end);
  std::string_view config = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);
  RunSettings run;
  while (!config.empty()) {
    std::size_t lineEnd = config.find('\n');
    std::string_view line = config.substr(0, lineEnd);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ApplyConfigurationLine(line, run.settings);
    config = lineEnd == std::string_view::npos ? std::string_view{} : config.substr(lineEnd + 1);
  }
  ReadCommandLine(run, tail);
  ComputeReportWindow(run, CivilDate{2026, 3, 2});
  try {
    CompleteOutputNames(run);
  } catch (const HostError&) {
    return 0;  // a name the host cannot take ends the run cleanly
  }
  Vocabulary vocabulary = ChooseVocabulary(run.settings);
  if (SysopColumnOf(run.settings) < 0 || vocabulary.word[kSysop].empty()) abort();
  return 0;
}

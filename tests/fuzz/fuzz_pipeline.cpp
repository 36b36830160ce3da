// Feeds arbitrary bytes as a mailer log through the analysis, all seven
// reports and the output file finishing, in a scratch directory of its own.
// The first byte chooses the log language and the window length.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "driver/run.hpp"
#include "host/files.hpp"
#include "host/host_error.hpp"
#include "settings/report_window.hpp"
#include "settings/vocabulary.hpp"
#include "support/settings_text.hpp"

using namespace quilo;

namespace {

const std::string& ScratchRoot() {
  static const std::string root = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "quilo-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) abort();
    std::filesystem::create_directory(pattern + "/tmp");
    return pattern;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string& root = ScratchRoot();
  {
    TextWriter log(root + "/bt.log");
    log.Write(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    log.Close();
  }
  std::string config = "LOG " + root + "/bt.log\nTEMP " + root + "/tmp\nLANGUAGE " + (data[0] & 1 ? "ENG" : "RUS") +
                       "\nDAYS " + (data[0] & 2 ? "400" : "3") + "\n";
  for (int report = 1; report <= 7; ++report) {
    config += "OUTSTAT" + std::to_string(report) + " " + root + "/quilo" + std::to_string(report) + ".out\n";
  }
  config += "ALLSTAT " + root + "/all.out\nHTMLSTAT " + root + "/page.htm\n";
  RunSettings run = SettleRun(SettingsOf(config), "", CivilDate{2026, 3, 2});
  try {
    WindowModel model = AnalyseLog(run);
    WriteOutputs(model, run, nullptr);
  } catch (const HostError&) {
    // a failing file operation is a clean end of the run
  }
  return 0;
}

// Feeds arbitrary bytes as QUILO.CFG to `quilo --check` in a scratch directory
// of its own that holds a small log: whatever the settings say, the check ends
// with 0, 1 or 255 and touches no file, with a period of the command line or without. Settings that reach outside the
// scratch directory (an absolute name, "..") are left out, so that no input reads the machine's own files.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "driver/run.hpp"
#include "fuzz/fuzz_scratch.hpp"
#include "settings/report_window.hpp"
#include "text/dates.hpp"

using namespace quilo;

namespace {

constexpr std::string_view kLog =
    "01 Mar 10:00:00 + Incoming call: 9600/ARQ\r\n"
    "01 Mar 10:00:02 * 2:50/7, using Skiff\r\n"
    "01 Mar 10:00:03 * RECV: [0001.PKT] 100 OK: 00:01, 100 cps\r\n"
    "01 Mar 10:00:05 * # 2:50/7 [100/0] 00:00:05, avg 20 cps\r\n"
    "02 Mar 09:00:00 * Dialing 2:50/8, 1-234\r\n";

const std::string& ScratchRoot() { return FuzzScratchRoot({{"tmp"}, {{"bt.log", kLog}}}); }

// A name after a blank, a tab or "=", or at a line's start, that begins at the
// root or with a drive's backslash, or a ".." anywhere, may lead out of the scratch directory.
bool ReachesOutside(std::string_view config) {
  if (config.find("..") != std::string_view::npos) return true;
  for (std::size_t i = 0; i < config.size(); ++i) {
    if (config[i] != '/' && config[i] != '\\') continue;
    if (i == 0) return true;
    char before = config[i - 1];
    if (before == ' ' || before == '\t' || before == '=' || before == '\n' || before == '\r') return true;
  }
  return false;
}

// What the scratch directory holds: each entry's size and time of change.
std::map<std::string, std::pair<std::uintmax_t, long long>> Snapshot(const std::string& root) {
  std::map<std::string, std::pair<std::uintmax_t, long long>> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    struct stat info {};
    if (lstat(entry.path().c_str(), &info) != 0) abort();
    entries[entry.path().string()] = {static_cast<std::uintmax_t>(info.st_size),
                                      static_cast<long long>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
  }
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view config(reinterpret_cast<const char*>(data), size);
  if (ReachesOutside(config)) return -1;
  const std::string& root = ScratchRoot();
  WriteFuzzFile(root + "/QUILO.CFG", config);
  const auto before = Snapshot(root);
  // The check reads QUILO.CFG from the current directory; the fuzzer's own
  // files (its corpus, its findings) are named from where it was started.
  int here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (here < 0 || chdir(root.c_str()) != 0) abort();
  // Half the inputs with a period that begins before the log, whose missing days the check names.
  const CivilDate today{2026, 3, 2};
  const ReportPeriod period = size % 2 == 1 ? ReadPeriod({"--from", "2026-02-25"}, today) : ReportPeriod{};
  int status = CheckQuilo("", today, {}, period);
  if (fchdir(here) != 0) abort();
  close(here);
  if (status != kExitDone && status != kExitWarned && status != kExitFailure) abort();
  if (Snapshot(root) != before) abort();
  return 0;
}

// Feeds arbitrary bytes as a mailer log to the history store over two nights:
// the first byte chooses where the first night's log ends and what befalls the
// log before the second (it grows, it is rotated, or it is put back from a copy).
// Each night's lines go in by place or by count; a third reading of the same log
// must change nothing, and a log read by place never gives the store more lines
// than it has. (A copy put back is merged by count under the dates that the
// whole log gives its lines; when its stamps leap back and forth by months again
// and again, stretches of them date a year apart from the reading that stored
// them, and some are stored again.)
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_scratch.hpp"
#include "history/history_adding.hpp"
#include "history/history_store.hpp"
#include "host/host_error.hpp"

using namespace quilo;

namespace {

void Write(const std::string& file, const std::string& bytes, bool append) {
  std::ofstream(file, std::ios::binary | (append ? std::ios::app : std::ios::trunc)) << bytes;
}

HistoryAddition Add(const std::string& store, const std::string& log) {
  HistoryStore history(store, HistoryStore::Access::kAdd, 1, log);
  history.Begin();
  HistoryAddition addition = AddNewLogLines(history, log, CivilDate{2026, 3, 20});
  history.Commit();
  return addition;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string& root = FuzzScratchRoot();
  const std::string log = root + "/bt.log";
  const std::string store = root + "/quilo.db";
  std::filesystem::remove(store);
  std::filesystem::remove(log + ".1");
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t split = bytes.size() * (data[0] & 0x3f) / 63;
  const int mishap = data[0] >> 6;  // 0, 1: grows; 2: rotated; 3: put back from a copy
  try {
    Write(log, bytes.substr(0, split), false);
    Add(store, log);
    if (mishap == 2) std::filesystem::rename(log, log + ".1");
    if (mishap == 3) {
      Write(root + "/copy", bytes.substr(0, split), false);
      std::filesystem::rename(root + "/copy", log);
    }
    Write(log, bytes.substr(split), true);
    Add(store, log);
    if (!Add(store, log).changedDays.empty()) abort();  // read again unchanged: nothing new
    HistoryStore history(store, HistoryStore::Access::kRead, 1);
    if (!history.Check().empty()) abort();
    const long long lines = static_cast<long long>(std::count(bytes.begin(), bytes.end(), '\n'));
    if (mishap != 3 && history.Summary().lines > lines) abort();
  } catch (const HostError&) {
    // A log the host cannot read is named by the run; the store stays whole.
  }
  return 0;
}

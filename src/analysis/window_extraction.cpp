#include "analysis/window_extraction.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/files.hpp"
#include "settings/settings.hpp"
#include "settings/vocabulary.hpp"
#include "text/split.hpp"
#include "text/strings.hpp"

namespace {

constexpr std::size_t kStampLength = 6;

// The first six characters of a text (fewer when it is shorter) as one number;
// the length sits above the bytes, so a short text never meets a longer one.
std::uint64_t StampKey(std::string_view text) {
  std::size_t length = std::min(text.size(), kStampLength);
  std::uint64_t key = 0;
  std::memcpy(&key, text.data(), length);
  return key | std::uint64_t{length} << 56;
}

// How often each day stamp stands in the window: a window longer than a year
// holds some stamps twice, and their lines are kept once for each.
std::unordered_map<std::uint64_t, int> WindowStamps(const TextList& window) {
  std::unordered_map<std::uint64_t, int> copies;
  for (std::size_t i = 1; i < window.size(); ++i) {
    if (window[i].size() <= kStampLength) ++copies[StampKey(window[i])];
  }
  return copies;
}

// Cuts the kept lines into calls, one line at a time.
struct CallSplitter {
  RunState& run;
  TextWriter& dialled;
  std::optional<TextWriter> call;  // the file of the open call

  void Take(const std::string& line) {
    SplitText(line, ' ', run.wordList);
    const TextList& words = run.wordList;
    const auto& keyword = run.vocabulary.word;
    if (call) {
      // Inside a call only the call-end line matters: a dial attempt or a
      // second call start there belongs to the open call.
      call->WriteLine(line);
      if (words[5] == "#") {
        call->WriteLine("");
        call->Close();
        call.reset();
      }
      return;
    }
    if (words[5] == keyword[kDialing]) {
      // A dial line without "," repeats the address of the previous one.
      SplitText(line, ',', run.pieceList);
      dialled.WriteLine(TrimBlanks(run.pieceList[2]));
    }
    if (words[6] != keyword[kCall]) return;
    ++run.callCount;
    call.emplace(CallFileName(run, run.callCount));
    call->WriteLine(line);
  }
};

}  // namespace

std::string CallFileName(const RunState& run, std::int32_t call) {
  return ScratchName(run, std::to_string(call) + ".tmp");
}

void ExtractWindow(RunState& run) {
  const std::unordered_map<std::uint64_t, int> stamps = WindowStamps(run.reportWindow);
  TextReader log(run.settings.slot[kLog]);
  TextWriter kept(ScratchName(run, "quilo.tmp"));
  TextWriter dialled(ScratchName(run, "quilo.cal"));
  run.callCount = 0;
  CallSplitter splitter{run, dialled, std::nullopt};

  // Each kept line is cut into calls as soon as it is written: reading
  // quilo.tmp back would hand over the very same lines in the same order.
  std::string line;
  std::uint64_t lastKey = ~std::uint64_t{0};
  int copies = 0;
  while (log.ReadLine(line)) {
    std::uint64_t key = StampKey(line);
    if (key != lastKey) {  // runs of lines share their day
      lastKey = key;
      auto found = stamps.find(key);
      copies = found == stamps.end() ? 0 : found->second;
    }
    for (int copy = 0; copy < copies; ++copy) {
      kept.WriteLine(line);
      splitter.Take(line);
    }
  }
  // A call still open at the end of the window keeps its lines without a closing empty line.
  if (splitter.call) splitter.call->Close();
  kept.Close();
  dialled.Close();
}

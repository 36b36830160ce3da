#include "analysis/window_extraction.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "host/files.hpp"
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

// Cuts the kept lines into calls, one line at a time, as they are written.
struct CallSplitter {
  const Vocabulary& vocabulary;
  Window& window;
  bool inCall = false;

  void Take(std::string_view line, std::uint64_t offset, std::uint64_t end) {
    LineWords& split = window.lastSplit;
    SplitText(line, ' ', split.words);
    const TextList& words = split.words;
    const auto& keyword = vocabulary.word;
    if (inCall) {
      // Inside a call only the call-end line matters: a dial attempt or a
      // second call start there belongs to the open call.
      window.calls.back().lines.length = end - window.calls.back().lines.offset;
      if (words[5] == "#") {
        window.calls.back().closed = true;
        inCall = false;
      }
      return;
    }
    if (words[5] == keyword[kDialing]) {
      // A dial line without "," repeats the address of the previous one.
      SplitText(line, ',', split.pieces);
      ++window.dialled[std::string(TrimBlanks(split.pieces[2]))];
    }
    if (words[6] != keyword[kCall]) return;
    window.calls.push_back(WindowCall{LineRange{offset, end - offset}, false});
    inCall = true;
  }
};

}  // namespace

Window ExtractWindow(std::string_view logName, const std::string& windowFile, const TextList& reportWindow,
                     const Vocabulary& vocabulary) {
  const std::unordered_map<std::uint64_t, int> stamps = WindowStamps(reportWindow);
  Window window;
  window.file = windowFile;
  TextReader log(logName);
  TextWriter kept(windowFile);
  CallSplitter splitter{vocabulary, window};

  std::string line;
  std::uint64_t written = 0;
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
      std::uint64_t end = written + line.size() + 2;
      splitter.Take(line, written, end);
      written = end;
    }
  }
  kept.Close();
  return window;
}

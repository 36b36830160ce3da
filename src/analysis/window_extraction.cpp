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
  std::uint64_t key = 0;
  if (text.size() >= kStampLength) {
    // Loads of a fixed width, which stay in registers: this runs for every line of the log.
    std::uint32_t low = 0;
    std::uint16_t high = 0;
    std::memcpy(&low, text.data(), sizeof low);
    std::memcpy(&high, text.data() + sizeof low, sizeof high);
    key = low | std::uint64_t{high} << 32;
  } else {
    for (std::size_t i = 0; i < text.size(); ++i) key |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
  }
  return key | std::uint64_t{std::min(text.size(), kStampLength)} << 56;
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
// It looks at words 5 and 6 only; the words of all slots that the last lines
// leave are found afterwards, from the end of the window file.
struct CallSplitter {
  const Vocabulary& vocabulary;
  Window& window;
  WordChain<6> words;
  bool inCall = false;

  void Take(std::string_view line, std::uint64_t offset, std::uint64_t end) {
    LineWords& split = window.lastSplit;
    words.Split(line);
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
      SplitText(line, ',', split.pieces, kPiecesRead);
      ++window.dialled[std::string(TrimBlanks(split.pieces[2]))];
    }
    if (words[6] != keyword[kCall]) return;
    window.calls.push_back(WindowCall{LineRange{offset, end - offset}, false});
    inCall = true;
  }
};

// The words that the window's last lines leave in every slot: for each slot
// the word of the latest line that reaches it. Only the lines from the
// earliest of those on are split again, read back from the end of the window
// file, whose every line ends with CR LF.
WordChain<kWordsRead> LastWords(TextReader& file, std::uint64_t size) {
  for (std::uint64_t chunk = std::uint64_t{1} << 16;; chunk *= 2) {
    std::uint64_t from = size > chunk ? size - chunk : 0;
    std::string tail = file.ReadAt(from, static_cast<std::size_t>(size - from));
    std::size_t end = tail.size();  // the end of a line, after its CR LF
    std::size_t firstNeeded = end;
    int reached = 0;  // the most words of a line from here to the end
    bool whole = true;
    while (end > 0 && reached < kWordsRead) {
      std::size_t before = tail.rfind('\n', end - 2);
      if (before == std::string::npos && from > 0) {
        whole = false;  // the line may begin before the part read
        break;
      }
      std::size_t start = before == std::string::npos ? 0 : before + 1;
      std::string_view line(tail.data() + start, end - 2 - start);
      int count = 1 + static_cast<int>(std::count(line.begin(), line.end(), ' '));
      if (count > reached) {
        reached = count;
        firstNeeded = start;
      }
      end = start;
    }
    if (!whole) continue;
    WordChain<kWordsRead> words;
    std::string_view rest(tail.data() + firstNeeded, tail.size() - firstNeeded);
    while (!rest.empty()) {
      std::size_t lf = rest.find('\n');
      words.Split(rest.substr(0, lf - 1));
      rest.remove_prefix(lf + 1);
    }
    return words;
  }
}

}  // namespace

Window ExtractWindow(std::string_view logName, const std::string& windowFile, const TextList& reportWindow,
                     const Vocabulary& vocabulary) {
  const std::unordered_map<std::uint64_t, int> stamps = WindowStamps(reportWindow);
  Window window;
  window.file = windowFile;
  TextReader log(logName);
  TextWriter kept(windowFile);
  CallSplitter splitter{vocabulary, window, {}};

  std::uint64_t written = 0;
  std::uint64_t lastKey = ~std::uint64_t{0};
  int copies = 0;
  // The log is taken a block of lines at a time: most lines lie outside the
  // window, and for them no more is done than finding where they end.
  std::string_view block;
  while (log.NextBlock(block)) {
    while (!block.empty()) {
      const char* lf = static_cast<const char*>(std::memchr(block.data(), '\n', block.size()));
      std::size_t length = lf == nullptr ? block.size() : static_cast<std::size_t>(lf - block.data());
      std::string_view line = block.substr(0, length);
      block.remove_prefix(lf == nullptr ? length : length + 1);
      if (lf != nullptr && length > 0 && line.back() == '\r') line.remove_suffix(1);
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
  }
  kept.Close();
  if (written > 0) {
    TextReader file(windowFile);
    window.lastSplit.words = LastWords(file, written);
  }
  return window;
}

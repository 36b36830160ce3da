#include "analysis/window_extraction.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_set>

#include "host/files.hpp"
#include "host/ordered_work.hpp"
#include "text/dates.hpp"
#include "text/strings.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quilo {

namespace {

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

// The text whose key it is (as far as the key holds it: the line's first bytes), in `text`.
std::string_view TextOfKey(std::uint64_t key, char (&text)[kStampLength]) {
  const std::size_t size = static_cast<std::size_t>(key >> 56);
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(key >> (8 * i));
  return std::string_view(text, size);
}

// True when every line that begins with the six bytes of the key has that key:
// none of them is shorter, even once its CR is taken off.
bool RunsByBytes(std::uint64_t key) { return key >> 56 == kStampLength && static_cast<char>(key >> 40) != '\r'; }

// The bytes `c` among the 64 bytes from `at`: bit i for byte at + i.
std::uint64_t BytesOf(const char* at, char c) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(c);
  std::uint64_t mask = 0;
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
    mask |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)))} << (16 * part);
  }
  return mask;
#else
  std::uint64_t mask = 0;
  for (int i = 0; i < 64; ++i) mask |= std::uint64_t{at[i] == c} << i;
  return mask;
#endif
}

// The line feeds among the 64 bytes from `at`: bit i for byte at + i.
std::uint64_t LineFeeds(const char* at) { return BytesOf(at, '\n'); }

// What the kept lines of a stretch of whole lines (each with its line end, but
// the log's very last one may lack it) put into the window file: how many there
// are and their bytes without line ends. An empty line is not kept when `emptyOut`.
struct KeptCount {
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;
};

KeptCount CountKept(std::string_view stretch, bool emptyOut) {
  std::uint64_t feeds = 0, crLfs = 0, empty = 0;
  // What the byte before each 64 carries into them: a line begins after it, it is a CR, it is a CR that begins a line.
  std::uint64_t startIn = 1, crIn = 0, startCrIn = 0;
  char tail[64];
  for (std::size_t at = 0; at < stretch.size(); at += 64) {
    const char* bytes = stretch.data() + at;
    if (at + 64 > stretch.size()) {
      std::memset(tail, 0, sizeof tail);
      std::memcpy(tail, bytes, stretch.size() - at);
      bytes = tail;
    }
    const std::uint64_t lf = BytesOf(bytes, '\n');
    const std::uint64_t cr = BytesOf(bytes, '\r');
    const std::uint64_t starts = lf << 1 | startIn;  // bit i: a line begins at byte i
    const std::uint64_t startCr = cr & starts;
    feeds += static_cast<std::uint64_t>(std::popcount(lf));
    crLfs += static_cast<std::uint64_t>(std::popcount(lf & (cr << 1 | crIn)));
    empty += static_cast<std::uint64_t>(std::popcount((lf & starts) | (lf & (startCr << 1 | startCrIn))));
    startIn = lf >> 63;
    crIn = cr >> 63;
    startCrIn = startCr >> 63;
  }
  const std::uint64_t lines = feeds + (!stretch.empty() && stretch.back() != '\n' ? 1 : 0);
  // An empty line has no bytes left once its line end is off.
  return KeptCount{emptyOut ? lines - empty : lines, stretch.size() - feeds - crLfs};
}

// The kept lines of a stretch as ForEachKeptLine gives them, from the last back
// for as long as `take(line)` asks for more.
template <typename Take>
void ForEachKeptLineBack(std::string_view stretch, bool emptyOut, Take&& take) {
  std::size_t end = stretch.size();  // the end of the line in hand, its line end with it
  while (end > 0) {
    const bool fed = stretch[end - 1] == '\n';
    const std::size_t textEnd = fed ? end - 1 : end;
    const void* lf = textEnd > 0 ? memrchr(stretch.data(), '\n', textEnd) : nullptr;
    const std::size_t start =
        lf == nullptr ? 0 : static_cast<std::size_t>(static_cast<const char*>(lf) - stretch.data()) + 1;
    std::string_view line = stretch.substr(start, textEnd - start);
    if (fed && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    end = start;
    if (line.empty() && emptyOut) continue;
    if (!take(line)) return;
  }
}

// Each kept line of a stretch (as CountKept counts them), without its line end,
// as the lines are taken one at a time: the CR before an LF is dropped.
template <typename Take>
void ForEachKeptLine(std::string_view stretch, bool emptyOut, Take&& take) {
  std::size_t start = 0;
  while (start < stretch.size()) {
    const char* lf = static_cast<const char*>(std::memchr(stretch.data() + start, '\n', stretch.size() - start));
    const std::size_t end = lf == nullptr ? stretch.size() : static_cast<std::size_t>(lf - stretch.data());
    std::string_view line = stretch.substr(start, end - start);
    start = lf == nullptr ? end : end + 1;
    if (lf != nullptr && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() && emptyOut) continue;
    take(line);
  }
}

// The lines of a day lie in runs, often with an empty line after each call.
// From `from`, the start of a line, this passes over the lines that begin with
// the key's six bytes (and the empty ones, when `andEmpty`: they are not of the
// window either), finding their line feeds 64 bytes at a time and looking only
// at the bytes after each, and returns the start of the first other line, or
// of one near the end of the block that was not looked at.
// With `count`, the lines passed over are added to it as CountKept counts them (empty lines out).
std::size_t PastRun(std::string_view block, std::size_t from, std::uint64_t key, bool andEmpty,
                    KeptCount* count = nullptr) {
  const char* data = block.data();
  const std::size_t size = block.size();
  // The stamp and the bytes it covers, as they lie in memory: a line is of the
  // run when the eight bytes from its start agree with it under the mask.
  char stampBytes[8] = {};
  char maskBytes[8] = {};
  for (std::size_t i = 0; i < kStampLength; ++i) {
    stampBytes[i] = static_cast<char>(key >> (8 * i));
    maskBytes[i] = '\xff';
  }
  std::uint64_t stamp = 0, mask = 0;
  std::memcpy(&stamp, stampBytes, sizeof stamp);
  std::memcpy(&mask, maskBytes, sizeof mask);
  auto ofRun = [data, size, stamp, mask, andEmpty](std::size_t line) {
    if (line + sizeof stamp > size) return false;
    std::uint64_t head = 0;
    std::memcpy(&head, data + line, sizeof head);
    if (((head ^ stamp) & mask) == 0) return true;
    return andEmpty && (data[line] == '\n' || (data[line] == '\r' && data[line + 1] == '\n'));
  };
  if (!ofRun(from)) return from;
  std::size_t next = from;  // the last line start known to be of the run
  for (std::size_t at = from; at + 64 <= size; at += 64) {
    for (std::uint64_t feeds = LineFeeds(data + at); feeds != 0; feeds &= feeds - 1) {
      const std::size_t line = at + static_cast<std::size_t>(std::countr_zero(feeds)) + 1;
      if (count != nullptr) {
        // The line from `next` ends at this LF; an empty one is not kept.
        const std::size_t end = line - 1 - (line - 1 > next && data[line - 2] == '\r' ? 1 : 0);
        if (end > next) {
          ++count->lines;
          count->bytes += end - next;
        }
      }
      if (!ofRun(line)) return line;
      next = line;
    }
  }
  return next;
}

// The day stamps of the window. A window longer than a year holds some stamps
// more than once; a line is still kept once, as the one call or event it is,
// on the newest of the days that its stamp can mean.
std::unordered_set<std::uint64_t> WindowStamps(const TextList& window) {
  std::unordered_set<std::uint64_t> stamps;
  for (std::size_t i = 1; i < window.size(); ++i) {
    if (window[i].size() <= kStampLength) stamps.insert(StampKey(window[i]));
  }
  return stamps;
}

// Cuts the kept lines into calls, one line at a time, as they are written.
// It looks at words 5 and 6 only; the words of all slots that the last lines
// leave are found afterwards, from the end of the window file.
struct CallSplitter {
  const Vocabulary& vocabulary;
  Window& window;
  WordChain<6> words;  ///< the split of a line outside the calls
  std::string word5;   ///< words 5 and 6 as the kept lines leave them
  std::string word6;
  bool inCall = false;
  WindowCall call;      ///< the open call, or the last one
  std::size_t run = 0;  ///< the dated run of the window's lines that the line belongs to

  // A line with fewer words leaves the words of earlier lines in the slots above its own.
  template <typename Chain>
  void Note(int count, const Chain& chain) {
    if (count >= 5) word5 = chain[5];
    if (count >= 6) word6 = chain[6];
  }

  void Take(std::string_view line, std::uint64_t offset, std::uint64_t end) {
    LineWords& split = window.lastSplit;
    const auto& keyword = vocabulary.word;
    if (inCall) {
      // Inside a call only the call-end line matters: a dial attempt or a
      // second call start there belongs to the open call. The call summaries
      // split the line already.
      call.lines.length = end - call.lines.offset;
      Note(window.summariser.TakeLine(line), window.summariser.result.lastSplit.words);
      if (word5 == "#") {
        call.closed = true;
        inCall = false;
        // The empty line that follows a closed call is read as a line of the call.
        window.summariser.TakeLine("");
        window.summariser.EndCall(call);
      }
      return;
    }
    Note(words.Split(line), words);
    if (word5 == keyword[kDialing]) {
      // A dial line without "," repeats the address of the previous one.
      SplitText(line, ',', split.pieces, kPiecesRead);
      std::string address(TrimBlanks(split.pieces[2]));
      if (window.keepCalls) window.dials.Dial({offset, StampTextOf(line), run}, address);
      ++window.dialled[std::move(address)];
    }
    if (word6 != keyword[kCall]) {
      if (!window.keepCalls) return;
      if (std::optional<DialEventKind> failure = DialFailureOf(Mid(line, 19)))
        window.dials.Failure({offset, StampTextOf(line), run}, *failure);
      return;
    }
    if (window.keepCalls) window.dials.CallStart({offset, StampTextOf(line), run}, word5 == keyword[kOutgoing]);
    call = WindowCall{LineRange{offset, end - offset}, false};
    inCall = true;
    window.summariser.TakeLine(line);
  }
};

// The words that the window's last lines leave in every slot: for each slot
// the word of the latest line that reaches it. They are gathered as the lines
// go by, without a copy of the window: of a block's lines only the last few,
// which between them reach every slot, are kept.
struct LastLines {
  struct Held {
    int words = 0;  ///< the slots that the line reaches
    std::string line;
  };
  std::vector<Held> held;               ///< oldest first, each reaching more slots than every line after it
  std::vector<std::string_view> block;  ///< the window's lines of the block in hand
  /// Or the block's stretches of the window's lines (LineWalk::NextStretch), empty lines not kept when `emptyOut`.
  std::vector<std::string_view> stretches;
  bool emptyOut = true;

  // Before the block in hand is given up.
  void EndBlock() {
    std::vector<Held> newer;  // newest first
    int reached = 0;
    auto look = [&newer, &reached](std::string_view line) {
      const int words =
          static_cast<int>(std::min<std::ptrdiff_t>(kWordsRead, 1 + std::count(line.begin(), line.end(), ' ')));
      if (words > reached) {
        reached = words;
        newer.push_back({words, std::string(line)});
      }
      return reached < kWordsRead;
    };
    for (auto line = block.rbegin(); line != block.rend() && look(*line); ++line) {
    }
    for (auto stretch = stretches.rbegin(); stretch != stretches.rend() && reached < kWordsRead; ++stretch) {
      ForEachKeptLineBack(*stretch, emptyOut, look);
    }
    block.clear();
    stretches.clear();
    std::reverse(newer.begin(), newer.end());
    Append(std::move(newer));
  }

  // The held lines of lines that come after those held here (oldest first).
  void Append(std::vector<Held> newer) {
    const int reached = newer.empty() ? 0 : newer.front().words;
    while (!held.empty() && held.back().words <= reached) held.pop_back();
    for (Held& line : newer) held.push_back(std::move(line));
  }

  WordChain<kWordsRead> Words() const {
    WordChain<kWordsRead> words;
    std::string masked;
    for (const Held& line : held) words.Split(AnalysedLine(line.line, masked));
    return words;
  }
};

// Where a line begins whose key differs from that of the last non-empty line
// before it: between two of them every line has the key of the first or is
// empty. A run of one key is also cut into pieces of about a part's bytes,
// each begun by a change that goes on with the same key.
struct KeyChange {
  std::uint64_t offset = 0;
  std::uint64_t key = 0;
  std::uint64_t lines = 0;  ///< the non-empty lines up to the next change
  std::uint64_t bytes = 0;  ///< their bytes without line ends
  bool goesOn = false;      ///< the key of the change before: a piece of its run
};

// The key changes of a file's lines, as far as its lines were whole when looked over.
struct KeyChanges {
  std::vector<KeyChange> changes;
  std::uint64_t end = 0;  ///< the end of the last whole line looked over
};

using ReadAt = std::function<std::size_t(std::uint64_t at, char* into, std::size_t length)>;

// The key changes of the lines that begin from `from` to before `to` (a line
// begins at the start of the file or after an LF), among the file's first
// `size` bytes; the first non-empty line counts as a change. A last line
// without its LF is not looked at: the file may be growing.
KeyChanges ScanKeyChanges(const ReadAt& readAt, std::uint64_t from, std::uint64_t to, std::uint64_t size,
                          std::size_t block, std::uint64_t pieceBytes) {
  KeyChanges scanned;
  std::vector<char> buffer(std::max<std::size_t>(block, 1));
  std::uint64_t bufferAt = from > 0 ? from - 1 : 0;  // the file's offset of buffer[0]
  std::size_t filled = 0;
  // Keeps the bytes from `keep` on and reads more after them; false at the end.
  auto more = [&](std::size_t keep) {
    std::memmove(buffer.data(), buffer.data() + keep, filled - keep);
    bufferAt += keep;
    filled -= keep;
    if (filled == buffer.size()) buffer.resize(buffer.size() * 2);
    const std::uint64_t at = bufferAt + filled;
    if (at >= size) return false;
    const std::size_t got =
        readAt(at, buffer.data() + filled,
               static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size() - filled, size - at)));
    filled += got;
    return got > 0;
  };
  std::size_t at = 0;
  if (from > 0) {
    // The first line that begins at or after `from`: the one after the first LF from the byte before.
    for (;;) {
      const void* lf = filled > at ? std::memchr(buffer.data() + at, '\n', filled - at) : nullptr;
      if (lf != nullptr) {
        at = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer.data()) + 1;
        break;
      }
      if (!more(filled)) return scanned;
      at = 0;
    }
  }
  std::uint64_t last = ~std::uint64_t{0};
  KeptCount count;  // of the lines since the last change
  auto close = [&scanned, &count] {
    if (scanned.changes.empty()) return;
    scanned.changes.back().lines = count.lines;
    scanned.changes.back().bytes = count.bytes;
  };
  while (bufferAt + at < to) {
    const void* lf = filled > at ? std::memchr(buffer.data() + at, '\n', filled - at) : nullptr;
    if (lf == nullptr) {
      if (!more(at)) break;
      at = 0;
      continue;
    }
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer.data());
    std::string_view line(buffer.data() + at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t next = end + 1;
    if (!line.empty()) {
      const std::uint64_t key = StampKey(line);
      const std::uint64_t here = bufferAt + at;
      if (key != last || here - scanned.changes.back().offset >= pieceBytes) {
        close();
        scanned.changes.push_back(KeyChange{here, key, 0, 0, key == last});
        count = KeptCount{};
      }
      last = key;
      ++count.lines;
      count.bytes += line.size();
      if (RunsByBytes(key)) {
        // Not past the lines of the next part, nor far past the piece's bytes.
        const std::uint64_t limit = std::min(to, scanned.changes.back().offset + pieceBytes);
        if (limit > bufferAt + next) {
          const std::size_t view = static_cast<std::size_t>(std::min<std::uint64_t>(filled, limit - bufferAt));
          next = PastRun(std::string_view(buffer.data(), view), next, key, true, &count);
        }
      }
    }
    at = next;
    scanned.end = bufferAt + at;
  }
  close();
  return scanned;
}

// The key changes of the file's first `size` bytes, looked over in parts on the threads.
KeyChanges ScanKeyChanges(const ReadAt& readAt, std::uint64_t size, const AnalysisThreads& parallel) {
  const unsigned threads = parallel.threads;
  // Parts of a few blocks, so that a thread that is slowed does not hold up the rest.
  const std::uint64_t partBytes =
      parallel.scanPartBytes > 0
          ? parallel.scanPartBytes
          : std::max<std::uint64_t>(4 * parallel.scanBlockBytes, size / (8 * std::max(threads, 1u)) + 1);
  // A log of few stamps (another program's lines, say) changes its key at nearly
  // every line: past about one change in 4 KiB the summary would outgrow its
  // use, and the lines are gone through one after the other instead.
  const std::size_t most = static_cast<std::size_t>(size / 4096) + 65536;
  bool tooMany = false;
  std::uint64_t nextFrom = 0;
  auto next = [&]() -> std::optional<std::pair<std::uint64_t, std::uint64_t>> {
    if (tooMany || nextFrom >= size) return std::nullopt;
    const std::uint64_t from = nextFrom;
    nextFrom = std::min(size, from + partBytes);
    return std::make_pair(from, nextFrom);
  };
  const std::uint64_t piece = std::max<std::size_t>(parallel.partBytes, 1);
  auto work = [&readAt, size, block = parallel.scanBlockBytes, piece](std::pair<std::uint64_t, std::uint64_t>& part) {
    return ScanKeyChanges(readAt, part.first, part.second, size, block, piece);
  };
  KeyChanges all;
  auto take = [&all, &tooMany, most](KeyChanges& part) {
    tooMany = tooMany || all.changes.size() + part.changes.size() > most;
    if (tooMany) return;
    // A part's first change goes on with the key of the part before when that ended on it.
    if (!part.changes.empty() && !all.changes.empty()) {
      part.changes.front().goesOn = all.changes.back().key == part.changes.front().key;
    }
    all.changes.insert(all.changes.end(), part.changes.begin(), part.changes.end());
    all.end = std::max(all.end, part.end);
  };
  WorkInOrder(threads > 1 ? threads - 1 : 0, std::size_t{threads} + 2, next, work, take);
  if (tooMany) return KeyChanges{};
  return all;
}

// Goes through the lines handed over, a block at a time. A line whose key
// differs from the line before it goes to `newKey(line, key, at)` (`at` where it
// begins in what was handed over), which says whether the lines of that key
// are of the window; Next hands over each line of the window, without its line
// end, and `endBlock()` follows each block, before the next is asked for. Most
// lines lie outside the window, and for them no more is done than finding where
// they end. With `keyPerBlock` the first line of each block is looked at afresh.
template <typename NewKey, typename EndBlock>
class LineWalk {
 public:
  LineWalk(const LineBlocks& nextBlock, bool emptyOut, bool keyPerBlock, NewKey& newKey, EndBlock& endBlock)
      : nextBlock_(nextBlock), emptyOut_(emptyOut), keyPerBlock_(keyPerBlock), newKey_(newKey), endBlock_(endBlock) {}

  /// The next line of the window, a view that holds until the next call; false at the end.
  bool Next(std::string_view& line) {
    while (!ended_) {
      if (start_ >= block_.size()) {
        if (begun_) {
          endBlock_();
          blockAt_ += block_.size();
        }
        begun_ = true;
        start_ = 0;
        if (!nextBlock_(block_)) {
          block_ = {};
          ended_ = true;
          break;
        }
        if (keyPerBlock_) lastKey_ = ~std::uint64_t{0};
        continue;
      }
      const char* lf = static_cast<const char*>(std::memchr(block_.data() + start_, '\n', block_.size() - start_));
      const std::size_t end = lf == nullptr ? block_.size() : static_cast<std::size_t>(lf - block_.data());
      line = Mid(block_, start_ + 1, end - start_);
      start_ = lf == nullptr ? end : end + 1;
      if (lf != nullptr && !line.empty() && line.back() == '\r') line.remove_suffix(1);
      std::uint64_t key = StampKey(line);
      if (key != lastKey_) {  // runs of lines share their day
        lastKey_ = key;
        inWindow_ = newKey_(line, key, blockAt_ + static_cast<std::uint64_t>(line.data() - block_.data()));
      }
      if (inWindow_) return true;
      if (changes_ != nullptr && !line.empty() &&
          Jump(blockAt_ + static_cast<std::uint64_t>(line.data() - block_.data()))) {
        continue;
      }
      if (RunsByBytes(key)) start_ = PastRun(block_, start_, key, emptyOut_);
    }
    return false;
  }

  /// The next stretch of the window's lines: whole lines of one run of a
  /// stamp, each with its line end, among which lie only empty lines that are
  /// not of the window; a view that holds until the next call; false at the end.
  /// `count` gets what its kept lines are (CountKept), and `at` where it begins in what was handed over.
  bool NextStretch(std::string_view& stretch, KeptCount& count, std::uint64_t& at) {
    std::string_view line;
    if (!Next(line)) return false;
    const std::size_t from = static_cast<std::size_t>(line.data() - block_.data());
    count = KeptCount{1, line.size()};
    if (RunsByBytes(lastKey_) && start_ > from + line.size()) {
      // Empty lines are passed over only when they are out.
      start_ = PastRun(block_, start_, lastKey_, emptyOut_, &count);
    }
    stretch = Mid(block_, from + 1, start_ - from);
    at = blockAt_ + from;
    return true;
  }

  /// Goes on from the byte `at` of the source (through the seek given to
  /// UseKeyChanges), the line before it having had the key `lastKey`.
  void GoOnAt(std::uint64_t at, std::uint64_t lastKey, bool inWindow) {
    block_ = {};
    start_ = 0;
    begun_ = false;
    blockAt_ = at;
    lastKey_ = lastKey;
    inWindow_ = inWindow;
    seek_(at);
  }

  /// The bytes handed over so far.
  std::uint64_t Handed() const { return blockAt_; }

  /// From a line of another key than the window's, goes on at the next line of
  /// the window by the key changes, through `seek` when that lies past the
  /// block in hand: the lines between are not read. Empty lines must be out.
  void UseKeyChanges(const KeyChanges& changes, std::function<void(std::uint64_t)> seek) {
    changes_ = &changes;
    seek_ = std::move(seek);
  }

 private:
  const LineBlocks& nextBlock_;
  bool emptyOut_;
  bool keyPerBlock_;
  NewKey& newKey_;
  EndBlock& endBlock_;
  std::string_view block_;
  std::size_t start_ = 0;
  std::uint64_t blockAt_ = 0;  // the bytes handed over before the block
  std::uint64_t lastKey_ = ~std::uint64_t{0};
  bool inWindow_ = false;
  bool begun_ = false;
  bool ended_ = false;
  const KeyChanges* changes_ = nullptr;
  std::size_t change_ = 0;  // the first key change not yet passed
  std::function<void(std::uint64_t)> seek_;

  // From the line at `here`, not of the window and not empty: every line up to
  // the next key change has its key or is empty, so the lines go on at the
  // first change to a key of the window, each change before it taken as the
  // line that makes it would be. False when the changes know nothing past `here`.
  bool Jump(std::uint64_t here) {
    const std::vector<KeyChange>& changes = changes_->changes;
    while (change_ < changes.size() && changes[change_].offset <= here) ++change_;
    if (here >= changes_->end) return false;
    std::uint64_t target = changes_->end;
    while (change_ < changes.size()) {
      const KeyChange& change = changes[change_++];
      if (change.goesOn) continue;  // a piece of the run before, of no key of the window
      char text[kStampLength] = {};
      lastKey_ = change.key;
      inWindow_ = newKey_(TextOfKey(change.key, text), change.key, change.offset);
      if (inWindow_) {
        target = change.offset;
        break;
      }
    }
    if (target < blockAt_ + block_.size()) {
      start_ = static_cast<std::size_t>(target - blockAt_);
      return true;
    }
    // Past the block in hand: the bytes up to the line are not read.
    endBlock_();
    block_ = {};
    start_ = 0;
    begun_ = false;
    blockAt_ = target;
    seek_(target);
    return true;
  }
};

// LineWalk with each line of the window handed to `take(line)`. Returns the bytes handed over.
template <typename NewKey, typename Take, typename EndBlock>
std::uint64_t WalkLines(const LineBlocks& nextBlock, bool emptyOut, bool keyPerBlock, NewKey&& newKey, Take&& take,
                        EndBlock&& endBlock) {
  LineWalk walk(nextBlock, emptyOut, keyPerBlock, newKey, endBlock);
  std::string_view line;
  while (walk.Next(line)) take(line);
  return walk.Handed();
}

// An empty line is dated by no stamp: a line of no window, unless an entry of the window is empty too.
bool EmptyLinesOut(const std::unordered_set<std::uint64_t>& stamps) { return !stamps.contains(StampKey("")); }

// The window file made from the first `bytes` of the lines handed over (those
// the window was made of, whatever the mailer added since): every line whose
// key is one of the stamps'.
void CopyWindowLines(const LineBlocks& nextBlock, std::uint64_t bytes, const std::unordered_set<std::uint64_t>& stamps,
                     const ScratchFile& file) {
  TextWriter kept(file);
  auto upTo = [&nextBlock, &bytes](std::string_view& block) {
    if (bytes == 0 || !nextBlock(block)) return false;
    if (block.size() > bytes) block = block.substr(0, static_cast<std::size_t>(bytes));
    bytes -= block.size();
    return true;
  };
  WalkLines(
      upTo, EmptyLinesOut(stamps), false,
      [&stamps](std::string_view, std::uint64_t key, std::uint64_t) { return stamps.contains(key); },
      [&kept](std::string_view line) { kept.WriteLine(line); }, [] {});
  kept.Close();
}

// Dates the lines of a window as they go by: the runs of one stamp, where each
// begins in the window file, and whether its stamp is one of the window's.
struct RunDater {
  const WindowDays& days;
  LogDating dating;
  std::vector<char> kept;                       ///< by run: its lines went to the window file
  std::vector<std::optional<long long>> known;  ///< by run: the day that the source gave it
  std::vector<std::uint64_t> sourceAt;          ///< by run: where its first line begins in what the source handed over
  std::uint64_t lastKey = ~std::uint64_t{0};    ///< the key of the last dated line
  std::uint64_t written = 0;                    ///< the window file's bytes at the end
  std::uint64_t handed = 0;                     ///< the bytes that the source handed over

  // A line whose key differs from the line before it: a dated one of another stamp begins a run.
  void Look(std::string_view line, std::uint64_t key, std::uint64_t offset, std::uint64_t at, bool inWindow) {
    if (key >> 56 != kStampLength || key == lastKey) return;
    std::optional<DayStamp> stamp = StampOf(line);
    if (!stamp) return;
    lastKey = key;
    std::optional<long long> day = days.blockDay ? days.blockDay() : std::nullopt;
    const std::size_t before = dating.Runs().size();
    // Two stored days a year apart have one stamp, and are two runs still.
    if (day && !known.empty() && known.back() != day) {
      dating.Start(*stamp, 0, offset);
    } else {
      dating.Take(*stamp, 0, offset);
    }
    if (dating.Runs().size() != before) {
      kept.push_back(inWindow ? 1 : 0);
      known.push_back(day);
      sourceAt.push_back(at);
    }
  }

  // A new block from a source that knows its day: its first line is looked at afresh.
  void NewBlock() {
    if (days.blockDay) lastKey = ~std::uint64_t{0};
  }
};

}  // namespace

namespace {

// A kept line of the window: its text, where it stands in the window file, and the dated run it is of.
struct KeptLine {
  std::string_view text;
  std::uint64_t offset = 0;
  std::uint64_t end = 0;
  std::size_t run = 0;
};

// What the analysis of the kept lines carries from one line to the next,
// beside what it has made: two analyses that carry the same go on alike.
struct CarriedState {
  bool inCall = false;
  std::uint64_t callOffset = 0;  ///< the open call's first line and bytes so far
  std::uint64_t callLength = 0;
  std::string word5;
  std::string word6;
  TextList dialPieces;
  SessionRecord record;
  std::optional<std::string> group;  ///< the address that the transfer lines go to; nothing: the unsettled ones
  std::string unsettledAddress;
  bool startOfCall = true;
  std::string startDay;
  std::string startClock;
  unsigned unsetWords = 0;
  bool unsetPiece = false;
  bool protectedUnset = false;
  unsigned protectedWords = 0;
  TextList words;
  TextList pieces;
  bool operator==(const CarriedState&) const = default;
};

std::optional<std::string> GroupAddress(const TransferLines& lines, std::size_t group) {
  if (group == TransferLines::kUnsettled) return std::nullopt;
  return std::string(lines.AddressOf(group));
}

CarriedState CarriedOf(const CallSplitter& splitter) {
  const CallSummariser& summariser = splitter.window.summariser;
  CarriedState state;
  state.inCall = splitter.inCall;
  if (splitter.inCall) {
    state.callOffset = splitter.call.lines.offset;
    state.callLength = splitter.call.lines.length;
  }
  state.word5 = splitter.word5;
  state.word6 = splitter.word6;
  state.dialPieces = splitter.window.lastSplit.pieces;
  state.record = summariser.record;
  state.group = GroupAddress(summariser.result.transfers, summariser.currentGroup);
  state.unsettledAddress = summariser.result.transfers.unsettledAddress;
  state.startOfCall = summariser.startOfCall;
  state.startDay = summariser.startDay;
  state.startClock = summariser.startClock;
  state.unsetWords = summariser.unsetWords;
  state.unsetPiece = summariser.unsetPiece;
  state.protectedUnset = summariser.protectedUnset;
  state.protectedWords = summariser.protectedWords;
  for (int slot = 1; slot <= kWordsRead; ++slot) state.words.emplace_back(summariser.result.lastSplit.words[slot]);
  state.pieces = summariser.result.lastSplit.pieces;
  return state;
}

// A stretch of the window's kept lines as LineWalk::NextStretch hands it
// over, with where its kept lines begin and end in the window file and the
// dated run they are of.
struct KeptStretch {
  std::string_view bytes;  ///< none when the stretch is to be read from the file
  std::uint64_t written = 0;
  std::uint64_t writtenEnd = 0;
  std::size_t run = 0;
  bool inFile = false;  ///< its bytes are the file's `size` bytes from `fileAt`
  std::uint64_t fileAt = 0;
  std::size_t size = 0;
};

// A part of the window's kept lines, to be analysed on a worker thread. It
// begins with lines of the part before it, read only to find what the
// analysis carries into its own lines. The run's own thread hands it over as
// stretches of the log's bytes; the worker cuts them into lines.
struct Part {
  std::string raw;  ///< the stretches' bytes as the log has them, one after the other
  struct Stretch {
    std::size_t at = 0;  ///< in `raw`; or in the file, before the worker reads it
    std::size_t size = 0;
    std::uint64_t written = 0;
    std::uint64_t writtenEnd = 0;
    std::size_t run = 0;
    bool inFile = false;
    std::uint64_t fileAt = 0;
    /// Begins inside a line: its lines are those that begin after the byte
    /// before `fileAt`, and where they go in the window file is counted back from `writtenEnd`.
    bool insideLine = false;
  };
  std::vector<Stretch> stretches;
  std::size_t warmStretches = 0;  ///< the stretches of the part before
  bool emptyOut = true;
  const ReadAt* readAt = nullptr;         ///< reads the stretches that are in the file
  std::vector<LastLines::Held> lastHeld;  ///< what the part's own lines leave (LastLines)

  std::string masked;  ///< the lines that the analysis takes masked (AnalysedLine), one after the other
  struct Line {
    std::size_t at = 0;  ///< in `raw`, or in `masked` for a masked line
    std::size_t size = 0;
    std::uint64_t offset = 0;
    std::uint64_t end = 0;
    std::size_t run = 0;
    bool isMasked = false;
  };
  std::vector<Line> lines;
  std::size_t warmUp = 0;  ///< the lines of the part before

  void Add(std::string_view bytes, std::uint64_t written, std::uint64_t writtenEnd, std::size_t run) {
    stretches.push_back(Stretch{raw.size(), bytes.size(), written, writtenEnd, run});
    raw.append(bytes);
  }

  void AddFile(std::uint64_t fileAt, std::size_t size, std::uint64_t written, std::uint64_t writtenEnd, std::size_t run,
               bool insideLine = false) {
    stretches.push_back(Stretch{0, size, written, writtenEnd, run, true, fileAt, insideLine});
  }

  // The stretches in the file read into `raw`.
  void Read() {
    for (Stretch& stretch : stretches) {
      if (!stretch.inFile) continue;
      const bool inside = stretch.insideLine && stretch.fileAt > 0;
      const std::uint64_t from = inside ? stretch.fileAt - 1 : stretch.fileAt;
      const std::size_t want = stretch.size + (inside ? 1 : 0);
      const std::size_t at = raw.size();
      raw.resize(at + want);
      raw.resize(at + (*readAt)(from, raw.data() + at, want));
      std::size_t start = at;
      if (inside) {
        const void* lf = std::memchr(raw.data() + at, '\n', raw.size() - at);
        start = lf == nullptr ? raw.size() : static_cast<std::size_t>(static_cast<const char*>(lf) - raw.data()) + 1;
      }
      stretch.inFile = false;
      stretch.at = start;
      stretch.size = raw.size() - start;
      if (stretch.insideLine) {
        const KeptCount count = CountKept(std::string_view(raw).substr(start), emptyOut);
        stretch.written = stretch.writtenEnd - count.bytes - 2 * count.lines;
      }
    }
  }

  // The stretches cut into the lines as the analysis takes them.
  void Cut() {
    Read();
    std::string each;
    for (std::size_t i = 0; i < stretches.size(); ++i) {
      const Stretch& stretch = stretches[i];
      if (i == warmStretches) warmUp = lines.size();
      std::uint64_t written = stretch.written;
      ForEachKeptLine(std::string_view(raw).substr(stretch.at, stretch.size), emptyOut, [&](std::string_view line) {
        const std::string_view text = AnalysedLine(line, each);
        const bool isMasked = text.data() != line.data();
        const std::size_t at = isMasked ? masked.size() : static_cast<std::size_t>(line.data() - raw.data());
        if (isMasked) masked.append(text);
        lines.push_back(Line{at, text.size(), written, written + line.size() + 2, stretch.run, isMasked});
        written += line.size() + 2;
      });
    }
    LastLines own;
    own.emptyOut = emptyOut;
    for (std::size_t i = warmStretches; i < stretches.size(); ++i) {
      own.stretches.push_back(std::string_view(raw).substr(stretches[i].at, stretches[i].size));
    }
    own.EndBlock();
    lastHeld = std::move(own.held);
  }

  KeptLine operator[](std::size_t i) const {
    const Line& line = lines[i];
    return KeptLine{std::string_view(line.isMasked ? masked : raw).substr(line.at, line.size), line.offset, line.end,
                    line.run};
  }
};

// What a worker made of a part: the part's calls, transfer lines and dials, and
// what the analysis carried into the part's own lines, as the lines before them
// showed it, and out of its last line.
struct PartMade {
  Part part;
  std::unique_ptr<Window> window;
  bool inCall = false;
  WindowCall call;
  std::string word5;
  std::string word6;
  CarriedState carriedIn;
};

void TakeLine(CallSplitter& splitter, const KeptLine& line) {
  splitter.run = line.run;
  splitter.Take(line.text, line.offset, line.end);
}

// Forgets what the warm-up lines made, keeping what the analysis carries.
void ForgetMade(Window& window, const std::string& scratchDir) {
  CallSummariser& summariser = window.summariser;
  summariser.result.calls.clear();
  summariser.result.texts = TextPool();
  summariser.lastTexts = {};
  summariser.lastRemote = {};
  summariser.protectedLater.clear();
  summariser.readUnset = false;
  const std::optional<std::string> group = GroupAddress(summariser.result.transfers, summariser.currentGroup);
  std::string unsettled = std::move(summariser.result.transfers.unsettledAddress);
  summariser.result.transfers = TransferLines(scratchDir);
  summariser.result.transfers.unsettledAddress = std::move(unsettled);
  summariser.currentGroup = group ? summariser.result.transfers.GroupOf(*group) : TransferLines::kUnsettled;
  window.dials.Forget();
  window.dialled.clear();
}

PartMade AnalysePart(Part& part, const Vocabulary& vocabulary, int sysopColumn, const std::string& scratchDir,
                     bool scoreFailedCalls) {
  PartMade made;
  made.window = std::make_unique<Window>(
      Window{ScratchFile(), {}, {}, {}, CallSummariser(vocabulary, sysopColumn, scratchDir), {}, {}});
  Window& window = *made.window;
  // The failed calls are counted in the log's order: the part's dial events wait to be counted as it joins.
  if (scoreFailedCalls) {
    window.dials.Record();
  } else {
    window.dials.StopCounting();
  }
  CallSplitter splitter{vocabulary, window, {}, {}, {}, false, {}, 0};
  for (std::size_t i = 0; i < part.lines.size(); ++i) {
    if (i == part.warmUp) {
      ForgetMade(window, scratchDir);
      made.carriedIn = CarriedOf(splitter);
    }
    TakeLine(splitter, part[i]);
  }
  // The part's calls are joined by their blocks: the last one gives back its room here, not on the joining thread.
  window.summariser.result.calls.Trim();
  made.inCall = splitter.inCall;
  made.call = splitter.call;
  made.word5 = std::move(splitter.word5);
  made.word6 = std::move(splitter.word6);
  made.part = std::move(part);
  return made;
}

// Joins what a worker made of a part to what the analysis made before it, as
// if the part's lines had been taken one after the other: the calls' texts are
// entered in the calls' order, the transfer lines join their links' in order.
void JoinPart(CallSplitter& splitter, PartMade& made) {
  Window& window = splitter.window;
  Window& part = *made.window;
  CallSummariser& into = window.summariser;
  CallSummariser& from = part.summariser;
  const std::size_t before = into.result.calls.size();
  // A text of the part is looked up once, at its first call: it is new to the
  // window, if at all, there, and so takes the id that one thread gives it.
  const TextPool& texts = from.result.texts;
  std::vector<TextId> idOf(texts.starts.size() - 1, TextPool::kAbsent);
  auto enter = [&](TextId& id) {
    TextId& known = idOf[id];
    if (known == TextPool::kAbsent) known = into.result.texts.Add(texts[id]);
    id = known;
  };
  std::vector<TextId> remoteOf(texts.remotes.size(), TextPool::kAbsent);
  remoteOf[0] = 0;
  for (Call& call : from.result.calls) {
    // The texts in the order one thread enters them: the address, the remote texts, the times.
    enter(call.address);
    TextId& remote = remoteOf[call.remote];
    if (remote == TextPool::kAbsent) {
      RemoteTexts own = texts.Remote(call.remote);
      for (TextId* id : {&own.sysop, &own.phone, &own.protocol}) enter(*id);
      enter(call.startTime);
      enter(call.endTime);
      enter(call.onlineTime);
      for (TextId* id : {&own.mailer, &own.station}) enter(*id);
      remote = into.result.texts.AddRemote(own);
    } else {
      enter(call.startTime);
      enter(call.endTime);
      enter(call.onlineTime);
    }
    call.remote = remote;
    enter(call.startDay);
    enter(call.startClock);
  }
  // The part's blocks of calls join the window's as they are.
  into.result.calls.Append(std::move(from.result.calls));
  for (const auto& [call, words] : from.protectedLater) into.protectedLater.emplace_back(before + call, words);
  TransferLines& lines = from.result.transfers;
  TransferLines& intoLines = into.result.transfers;
  for (std::size_t group = 0; group < lines.pending.size(); ++group) {
    const std::size_t to =
        group == TransferLines::kUnsettled ? TransferLines::kUnsettled : intoLines.GroupOf(lines.AddressOf(group));
    if (lines.spilledParts[group].empty()) {
      intoLines.AddLines(to, lines.pending[group]);  // the group's lines as they wait, each ended by CR LF
    } else {
      lines.ForEachLine(group, [&intoLines, to](std::string_view line) { intoLines.Add(to, line); });
    }
  }
  window.dials.Append(std::move(part.dials));
  for (const auto& [address, count] : part.dialled) window.dialled[address] += count;
  // What the part's last line carries on.
  into.record = std::move(from.record);
  into.startOfCall = from.startOfCall;
  into.startDay = std::move(from.startDay);
  into.startClock = std::move(from.startClock);
  into.unsetWords = from.unsetWords;
  into.unsetPiece = from.unsetPiece;
  into.readUnset = into.readUnset || from.readUnset;
  into.protectedUnset = from.protectedUnset;
  into.protectedWords = from.protectedWords;
  into.result.lastSplit = std::move(from.result.lastSplit);
  intoLines.unsettledAddress = std::move(lines.unsettledAddress);
  into.currentGroup = from.currentGroup == TransferLines::kUnsettled
                          ? TransferLines::kUnsettled
                          : intoLines.GroupOf(lines.AddressOf(from.currentGroup));
  window.lastSplit.pieces = std::move(part.lastSplit.pieces);
  splitter.inCall = made.inCall;
  splitter.call = made.call;
  splitter.word5 = std::move(made.word5);
  splitter.word6 = std::move(made.word6);
}

// The kept lines in parts on worker threads. A part's lines are analysed from
// what the lines before them show the analysis to carry; when that is what the
// analysis of all the lines before carries indeed, the part's results join in
// the log's order as they are, and otherwise its lines are taken again here,
// after those before them: the results are those of one thread either way.
// The run's own thread only finds the stretches of the window's lines and
// copies them into the parts; the lines are cut and masked on the workers.
template <typename NextStretch>
void AnalyseInParts(NextStretch&& nextStretch, bool emptyOut, const ReadAt* readAt, LastLines& last,
                    CallSplitter& splitter, const Vocabulary& vocabulary, int sysopColumn,
                    const std::string& scratchDir, const AnalysisThreads& parallel) {
  const unsigned workers = parallel.threads - 1;
  Part warm;                         // the last lines of the part before, for the next
  std::optional<KeptStretch> ahead;  // what the part before left of the stretch it ended in
  auto next = [&]() -> std::optional<Part> {
    Part part = std::move(warm);
    warm = Part();
    part.emptyOut = emptyOut;
    part.readAt = readAt;
    part.warmStretches = part.stretches.size();
    std::size_t own = 0;
    while (own < parallel.partBytes) {
      if (!ahead) {
        KeptStretch stretch;
        if (!nextStretch(stretch)) break;
        ahead = stretch;
      }
      KeptStretch stretch = *ahead;
      ahead.reset();
      if (stretch.inFile) {
        // The stretches in the file come in pieces of about a part's bytes.
        part.AddFile(stretch.fileAt, stretch.size, stretch.written, stretch.writtenEnd, stretch.run);
        own += stretch.size;
        continue;
      }
      const std::size_t room = parallel.partBytes - own;
      if (stretch.bytes.size() > room) {
        // The part ends at the first line end past its size; the rest begins the next part.
        const char* data = stretch.bytes.data();
        const void* lf = std::memchr(data + room - 1, '\n', stretch.bytes.size() - (room - 1));
        const std::size_t cut = lf == nullptr ? stretch.bytes.size() : static_cast<const char*>(lf) - data + 1;
        if (cut < stretch.bytes.size()) {
          const KeptCount head = CountKept(stretch.bytes.substr(0, cut), emptyOut);
          const std::uint64_t at = stretch.written + head.bytes + 2 * head.lines;
          ahead = KeptStretch{stretch.bytes.substr(cut), at, stretch.writtenEnd, stretch.run};
          stretch = KeptStretch{stretch.bytes.substr(0, cut), stretch.written, at, stretch.run};
        }
      }
      part.Add(stretch.bytes, stretch.written, stretch.writtenEnd, stretch.run);
      own += stretch.bytes.size();
    }
    if (part.stretches.size() == part.warmStretches) return std::nullopt;
    // The next part begins on the last whole lines of this one, up to warmUpBytes of them.
    std::size_t first = part.stretches.size();
    std::size_t bytes = 0;
    while (first > 0 && bytes + part.stretches[first - 1].size <= parallel.warmUpBytes) {
      bytes += part.stretches[--first].size;
    }
    if (first > 0 && bytes < parallel.warmUpBytes && part.stretches[first - 1].inFile) {
      // The worker finds the line that the bytes begin inside and counts back from the stretch's end.
      const Part::Stretch& cutOne = part.stretches[first - 1];
      const std::size_t size = parallel.warmUpBytes - bytes;
      warm.AddFile(cutOne.fileAt + (cutOne.size - size), size, 0, cutOne.writtenEnd, cutOne.run, true);
    } else if (first > 0 && bytes < parallel.warmUpBytes) {
      const Part::Stretch& cutOne = part.stretches[first - 1];
      const std::size_t end = cutOne.at + cutOne.size;
      const std::size_t from = end - (parallel.warmUpBytes - bytes);  // after the stretch's first byte
      const void* lf = std::memchr(part.raw.data() + from - 1, '\n', end - (from - 1));
      const std::size_t start = lf == nullptr ? end : static_cast<const char*>(lf) - part.raw.data() + 1;
      if (start < end) {
        const std::string_view tail = std::string_view(part.raw).substr(start, end - start);
        const KeptCount count = CountKept(tail, emptyOut);
        warm.Add(tail, cutOne.writtenEnd - count.bytes - 2 * count.lines, cutOne.writtenEnd, cutOne.run);
      }
    }
    for (std::size_t i = first; i < part.stretches.size(); ++i) {
      const Part::Stretch& stretch = part.stretches[i];
      if (stretch.inFile) {
        warm.AddFile(stretch.fileAt, stretch.size, stretch.written, stretch.writtenEnd, stretch.run);
      } else {
        warm.Add(std::string_view(part.raw).substr(stretch.at, stretch.size), stretch.written, stretch.writtenEnd,
                 stretch.run);
      }
    }
    return part;
  };
  auto work = [&vocabulary, sysopColumn, &scratchDir, score = splitter.window.dials.Counting()](Part& part) {
    part.Cut();
    return AnalysePart(part, vocabulary, sysopColumn, scratchDir, score);
  };
  auto take = [&splitter, &last](PartMade& made) {
    last.Append(std::move(made.part.lastHeld));
    if (CarriedOf(splitter) == made.carriedIn) {
      JoinPart(splitter, made);
      return;
    }
    for (std::size_t i = made.part.warmUp; i < made.part.lines.size(); ++i) TakeLine(splitter, made.part[i]);
  };
  // A part ahead of each worker keeps it busy while the parts before are joined; more would only hold memory.
  WorkInOrder(workers, std::size_t{workers} + 2, next, work, take);
}

Window Extract(const LineBlocks& nextBlock, const ScratchFile& windowFile, const TextList& reportWindow,
               const Vocabulary& vocabulary, int sysopColumn, std::string scratchDir, RunDater& dater,
               bool scoreFailedCalls = true, bool copy = true, bool keepCalls = true,
               const AnalysisThreads& parallel = {});

// The window file made now when it was not made as the lines went by.
void CopyWindowIfNot(Window& window) {
  if (window.copied) return;
  window.copyLines();
  window.copied = true;
}

// The kept lines of the runs dated in the window, read back from the window file
// run by run, each block with its run's day.
struct KeptRuns {
  TextReader file;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;  ///< from, to in the window file
  std::vector<long long> days;
  std::size_t next = 0;
  long long day = 0;

  bool Next(std::string_view& block) {
    while (next < ranges.size()) {
      const auto [from, to] = ranges[next];
      if (file.Offset() < from || file.Offset() >= to) file.Seek(from);
      const std::uint64_t at = file.Offset();
      if (!file.NextBlock(block)) {
        ++next;
        continue;
      }
      day = days[next];
      if (at + block.size() >= to) {
        block = Mid(block, 1, static_cast<std::size_t>(to - at));
        ++next;
      }
      return true;
    }
    return false;
  }
};

}  // namespace

TextList StampsOfDays(long long first, long long last) {
  TextList stamps(1);
  std::unordered_set<std::string> seen;
  // Every stamp comes back within four years and a day.
  for (long long day = last; day >= first && day > last - 1462; --day) {
    std::string stamp = FormatDayStamp(CivilFromDays(day));
    if (seen.insert(stamp).second) stamps.push_back(std::move(stamp));
  }
  return stamps;
}

Window ExtractDatedWindow(const LineBlocks& nextBlock, const ScratchFile& windowFile, const WindowDays& days,
                          const LogLanguage& language, std::string scratchDir, bool scoreFailedCalls, bool keepCalls,
                          const AnalysisThreads& parallel) {
  const Vocabulary& vocabulary = language.words;
  const int sysopColumn = language.sysopColumn;
  const TextList stamps = StampsOfDays(days.first, days.last);
  RunDater dater{days, {}, {}, {}, {}};
  // A source that can be read again needs no window file unless it is wanted after all.
  const bool copy = !days.rewind;
  Window window = Extract(nextBlock, windowFile, stamps, vocabulary, sysopColumn, scratchDir, dater, scoreFailedCalls,
                          copy, keepCalls, parallel);
  if (!copy) {
    window.copyLines = [&nextBlock, rewind = days.rewind, bytes = dater.handed, windowStamps = WindowStamps(stamps),
                        file = window.file] {
      rewind();
      CopyWindowLines(nextBlock, bytes, windowStamps, file);
    };
  }
  dater.dating.Date(days.tomorrow);
  // Lines dated by their order in the log: a window that misses the log's last
  // days because the clock is behind the mailer's is not left without a word.
  std::optional<LateNewest> late;
  if (!days.blockDay) {
    if (std::optional<LateNewestLine> line = NewestAfterTomorrow(dater.dating, days.tomorrow, days.first)) {
      late = LateNewest{dater.sourceAt[line->run], std::move(line->text)};
    }
  }
  window.lateNewest = late;
  const std::vector<StampRun>& runs = dater.dating.Runs();
  const std::uint64_t written = dater.written;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;  // of the runs dated in the window
  std::vector<long long> rangeDays;
  bool others = false;  // a run of a window stamp dated outside the window
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (!dater.kept[i]) continue;
    const long long day = dater.known[i] ? *dater.known[i] : runs[i].day;
    const std::uint64_t to = i + 1 < runs.size() ? runs[i + 1].offset : written;
    if (day < days.first || day > days.last) {
      others = true;
      continue;
    }
    if (window.dates.empty() || window.dates.back().second != day) window.dates.emplace_back(runs[i].offset, day);
    if (to > runs[i].offset) {
      ranges.emplace_back(runs[i].offset, to);
      rangeDays.push_back(day);
    }
  }
  if (!others) return window;
  CopyWindowIfNot(window);
  KeptRuns keptRuns{TextReader(window.file), std::move(ranges), std::move(rangeDays), 0, 0};
  // Lines of another year under a stamp of the window: the window's own lines again, without them.
  WindowDays known{days.first, days.last, days.tomorrow,
                   [&keptRuns] { return std::optional<long long>(keptRuns.day); }};
  RunDater again{known, {}, {}, {}, {}};
  Window kept = Extract([&keptRuns](std::string_view& block) { return keptRuns.Next(block); },
                        ScratchFile(scratchDir, "quilo.tmp"), stamps, vocabulary, sysopColumn, scratchDir, again,
                        scoreFailedCalls, true, keepCalls, parallel);
  for (std::size_t i = 0; i < again.dating.Runs().size(); ++i) {
    const long long day = *again.known[i];
    if (kept.dates.empty() || kept.dates.back().second != day)
      kept.dates.emplace_back(again.dating.Runs()[i].offset, day);
  }
  kept.lateNewest = late;
  return kept;
}

namespace {

Window Extract(const LineBlocks& nextBlock, const ScratchFile& windowFile, const TextList& reportWindow,
               const Vocabulary& vocabulary, int sysopColumn, std::string scratchDir, RunDater& dater,
               bool scoreFailedCalls, bool copy, bool keepCalls, const AnalysisThreads& parallel) {
  const std::unordered_set<std::uint64_t> stamps = WindowStamps(reportWindow);
  Window window{windowFile, {}, {}, {}, CallSummariser(vocabulary, sysopColumn, scratchDir), {}, {}};
  if (!scoreFailedCalls) window.dials.StopCounting();
  window.keepCalls = keepCalls;
  // Followed only: the summariser still learns which words the calls' lines fill.
  if (!keepCalls) window.summariser.keeping = CallSummariser::Keeping::kFollowed;
  window.copied = copy;
  std::optional<TextWriter> kept;
  if (copy) kept.emplace(windowFile);
  CallSplitter splitter{vocabulary, window, {}, {}, {}, false, {}, 0};
  LastLines last;

  // Where the next line stands in the window file (made or not).
  std::uint64_t written = 0;
  const bool keyPerBlock = static_cast<bool>(dater.days.blockDay);
  auto newKey = [&](std::string_view line, std::uint64_t key, std::uint64_t at) {
    const bool inWindow = stamps.contains(key);
    dater.Look(line, key, written, at, inWindow);
    return inWindow;
  };
  auto endBlock = [&] {
    last.EndBlock();
    if (keyPerBlock) dater.NewBlock();
  };
  LineWalk walk(nextBlock, EmptyLinesOut(stamps), keyPerBlock, newKey, endBlock);
  const bool emptyOut = EmptyLinesOut(stamps);
  // A log read from its start is first looked over on the threads for where its
  // stamps change: the runs of the stamps outside the window are then not read.
  KeyChanges changes;
  if (parallel.threads > 1 && dater.days.seek && dater.days.readAt && !keyPerBlock && emptyOut) {
    changes = ScanKeyChanges(dater.days.readAt, dater.days.size, parallel);
    if (!changes.changes.empty()) walk.UseKeyChanges(changes, dater.days.seek);
  }
  last.emptyOut = emptyOut;
  // The parts' workers gather what the window's last lines leave (LastLines).
  auto nextStretch = [&](KeptStretch& stretch) {
    std::string_view bytes;
    KeptCount count;
    std::uint64_t at = 0;
    if (!walk.NextStretch(bytes, count, at)) return false;
    // The window file keeps the lines as the log has them, for the call viewer.
    if (kept) ForEachKeptLine(bytes, emptyOut, [&kept](std::string_view line) { kept->WriteLine(line); });
    window.lineCount += count.lines;
    stretch = KeptStretch{bytes, written, written + count.bytes + 2 * count.lines, dater.dating.Runs().size()};
    written = stretch.writtenEnd;
    return true;
  };
  // Without a window file to make, the workers read the window's lines from
  // the log themselves, by the key changes: the run's own thread reads only
  // what lies past the lines that were whole when the log was looked over.
  const bool fromFile = !changes.changes.empty() && !kept;
  std::size_t change = 0;
  bool past = false;  // the lines after those looked over
  std::uint64_t changeKey = ~std::uint64_t{0};
  bool changeIn = false;
  auto nextInFile = [&](KeptStretch& stretch) {
    const std::vector<KeyChange>& list = changes.changes;
    while (!past && change < list.size()) {
      const KeyChange& at = list[change++];
      if (!at.goesOn) {
        char text[kStampLength] = {};
        changeKey = at.key;
        changeIn = newKey(TextOfKey(at.key, text), at.key, at.offset);
      }
      if (!changeIn || at.lines == 0) continue;
      const std::uint64_t to = change < list.size() ? list[change].offset : changes.end;
      window.lineCount += at.lines;
      stretch = KeptStretch{{},   written,   written + at.bytes + 2 * at.lines,       dater.dating.Runs().size(),
                            true, at.offset, static_cast<std::size_t>(to - at.offset)};
      written = stretch.writtenEnd;
      return true;
    }
    if (!past) {
      past = true;
      walk.GoOnAt(changes.end, changeKey, changeIn);
    }
    std::string_view bytes;
    KeptCount count;
    std::uint64_t at = 0;
    if (!walk.NextStretch(bytes, count, at)) return false;
    window.lineCount += count.lines;
    stretch = KeptStretch{{}, written,     written + count.bytes + 2 * count.lines, dater.dating.Runs().size(), true,
                          at, bytes.size()};
    written = stretch.writtenEnd;
    return true;
  };
  auto nextKept = [&](KeptLine& line) {
    std::string_view text;
    if (!walk.Next(text)) return false;
    // The window file keeps the line as the log has it, for the call viewer.
    if (kept) kept->WriteLine(text);
    last.block.push_back(text);
    ++window.lineCount;
    line = KeptLine{text, written, written + text.size() + 2, dater.dating.Runs().size()};
    written = line.end;
    return true;
  };
  if (parallel.threads > 1 && keepCalls) {
    if (fromFile) {
      AnalyseInParts(nextInFile, emptyOut, &dater.days.readAt, last, splitter, vocabulary, sysopColumn, scratchDir,
                     parallel);
    } else {
      AnalyseInParts(nextStretch, emptyOut, nullptr, last, splitter, vocabulary, sysopColumn, scratchDir, parallel);
    }
  } else {
    std::string masked;
    KeptLine line;
    while (nextKept(line)) {
      line.text = AnalysedLine(line.text, masked);
      TakeLine(splitter, line);
    }
  }
  dater.handed = walk.Handed();
  if (kept) kept->Close();
  dater.written = written;
  // A call still open at the end of the window ends there, without an empty line.
  if (splitter.inCall) window.summariser.EndCall(splitter.call);
  window.lastSplit.words = last.Words();
  return window;
}

}  // namespace

CallSessions SummariseCalls(Window& window, const LogLanguage& language, std::string scratchDir) {
  if (window.summariser.Finish(window.lastSplit)) return std::move(window.summariser.result);

  // The calls' lines again, now with the words that the window's last lines left.
  CallSummariser summariser(language.words, language.sysopColumn, std::move(scratchDir));
  summariser.StartKnowing(window.lastSplit);
  const Calls& calls = window.summariser.result.calls;  // where the lines of each call are
  if (calls.empty()) return std::move(summariser.result);
  CopyWindowIfNot(window);
  WindowLineReader file(window.file);
  std::string_view line;
  for (const Call& found : calls) {
    const WindowCall call{found.Lines(), found.closed != 0};
    const std::uint64_t end = call.lines.offset + call.lines.length;
    // Calls follow each other in the file; the lines between them belong to none.
    while (file.Offset() < call.lines.offset && file.Next(line)) {
    }
    while (file.Offset() < end && file.Next(line)) summariser.TakeLine(line);
    // A call closed by its call-end line has an empty line after it, which is read as a line of the call.
    if (call.closed) summariser.TakeLine("");
    summariser.EndCall(call);
  }
  return std::move(summariser.result);
}

namespace {

// The bytes of texts that the calls handed on may leave in their pool before it starts again.
constexpr std::size_t kStreamedTextBytes = std::size_t{1} << 16;

}  // namespace

void StreamCalls(
    Window& window, const LogLanguage& language, std::string scratchDir,
    const std::function<void(const Call& call, const TextPool& texts, const std::vector<std::string>& lines)>& take) {
  // The calls again from the window file, cut as its lines were cut when they
  // went by: as they were made then when SummariseCalls would keep them so, else
  // as it makes them again, with the words that the window's last lines left.
  CopyWindowIfNot(window);
  Window again{window.file, {}, {}, {}, CallSummariser(language.words, language.sysopColumn, std::move(scratchDir)),
               {},          {}};
  again.keepCalls = false;
  CallSummariser& summariser = again.summariser;
  if (window.summariser.HoldsAsMade()) {
    summariser.settleWith = &window.lastSplit;
  } else {
    summariser.StartKnowing(window.lastSplit);
  }
  summariser.keeping = CallSummariser::Keeping::kHandedOn;
  summariser.handOn = [&take, &summariser](const Call& call, const std::vector<std::string>& lines) {
    take(call, summariser.result.texts, lines);
    // A call's texts are of no use once it is taken: the pool starts again
    // before it grows with the window's times and names.
    if (summariser.result.texts.bytes.size() > kStreamedTextBytes) summariser.ForgetTexts();
  };
  CallSplitter splitter{language.words, again, {}, {}, {}, false, {}, 0};
  WindowLineReader file(window.file);
  std::string_view line;
  for (std::uint64_t at = 0; file.Next(line); at = file.Offset()) splitter.Take(line, at, file.Offset());
  if (splitter.inCall) summariser.EndCall(splitter.call);
}

}  // namespace quilo

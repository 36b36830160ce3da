#pragma once

// The model of the report window: what the analysis of the log finds, built
// once and read by every report and by the call browser. Calls stand in log
// order, links in address order; a text of a call is held once in the model's
// text pool and named by its TextId.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/files.hpp"
#include "host/working_files.hpp"
#include "text/numbers.hpp"
#include "text/split.hpp"

namespace quilo {

/// The number of a text in a TextPool; 0 is the empty text.
using TextId = std::uint32_t;

/// The texts of what the remote side of a call showed, which most calls carry
/// over from the call before: held once for all the calls that show the same.
struct RemoteTexts {
  TextId sysop = 0;     ///< the sysop line's name, as written after the sysop column
  TextId phone = 0;     ///< the sysop line's text after the name's ",", trimmed
  TextId protocol = 0;  ///< word 6 of the protocol line without its last character
  TextId mailer = 0;    ///< the remote mailer's name and version
  TextId station = 0;   ///< the remote system's name from the station line, trimmed
  bool operator==(const RemoteTexts&) const = default;
};

/// Texts held once each: the same address, sysop or time of many calls is one
/// entry; so is the same set of a call's RemoteTexts.
struct TextPool {
  TextPool();

  /// The id of the text, entered when it is new.
  TextId Add(std::string_view text);
  /// The id of the text, or kAbsent when it was never entered.
  TextId Find(std::string_view text) const;
  static constexpr TextId kAbsent = ~TextId{0};
  /// The text of an id.
  std::string_view operator[](TextId id) const {
    return std::string_view(bytes.data() + starts[id], starts[id + 1] - starts[id]);
  }

  std::string bytes;                  ///< the texts one after the other
  std::vector<std::uint64_t> starts;  ///< where text id begins in `bytes`; one more for the end
  /// A place of the index: an id and its text's hash side by side, read together.
  struct Slot {
    TextId id = 0;  ///< 0: free
    std::uint32_t hash = 0;
  };
  std::vector<Slot> slots;  ///< an open-addressed index of the ids by their text's hash

  /// The id of a call's remote texts, entered when they are new; 0 is all empty texts.
  TextId AddRemote(const RemoteTexts& remote);
  /// The remote texts of an id.
  const RemoteTexts& Remote(TextId id) const { return remotes[id]; }
  std::vector<RemoteTexts> remotes;  ///< by id; id 0 is all empty texts
  std::vector<Slot> remoteSlots;     ///< an open-addressed index of the remote ids by their hash

 private:
  // Doubles an index of ids by their hash.
  static void Grow(std::vector<Slot>& index);
};

/// The highest word of a line (split at " ") and piece (split at "," or "/")
/// that any reader of the log's lines looks at.
inline constexpr int kWordsRead = 11;
inline constexpr int kPiecesRead = 2;

/// The words and pieces that the last split line left: a line with fewer words
/// than a reader looks at shows the words that earlier lines had there. Each
/// stage takes over what the stage before it left.
struct LineWords {
  WordChain<kWordsRead> words;                  ///< split at " ", words 1..kWordsRead
  TextList pieces = TextList(kPiecesRead + 1);  ///< split at "," or "/", pieces 1..kPiecesRead
};

/// Where a call's lines stand in the window file: `length` bytes from `offset`.
struct LineRange {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

/// One call of the window: its session record (texts by id) and where its lines
/// are. A window holds a record for each of its calls, so the record is kept
/// small: its texts are ids, the texts that calls carry over from the calls
/// before them one id for all of them, and its flags bits beside the place of
/// its lines (which no file reaches beyond 2^61 bytes).
struct Call {
  TextId address = 0;     ///< word 6 of the call-end line
  TextId remote = 0;      ///< its sysop, phone, protocol, mailer and station (TextPool::Remote)
  TextId startTime = 0;   ///< word 3 of the session-establishing line
  TextId endTime = 0;     ///< word 3 of the call-end line
  TextId onlineTime = 0;  ///< word 8 of the call-end line without its last character
  TextId startDay = 0;    ///< the call-start line's day stamp "dd mmm"
  TextId startClock = 0;  ///< the call-start line's time of day (word 3), hh:mm:ss
  std::int32_t cps = 0;
  long long bytesIn = 0;
  long long bytesOut = 0;
  std::uint64_t offset : 61 = 0;      ///< where the call-start line begins in the window file
  std::uint64_t direction : 2 = 0;    ///< 1 incoming, 2 outgoing, 0 before any call said which
  std::uint64_t closed : 1 = 0;       ///< the call has its call-end line (the last one may lack it)
  std::uint64_t length : 62 = 0;      ///< the bytes of the call-start line through the call-end line
  std::uint64_t aborted : 1 = 0;      ///< a line of the call says the session was aborted
  std::uint64_t isProtected : 1 = 0;  ///< a line of the call says the session is protected

  /// 'p' when the session is protected, else ' '.
  char ProtectedMark() const { return isProtected ? 'p' : ' '; }
  /// The call-start line through the call-end line.
  LineRange Lines() const { return LineRange{offset, length}; }
  void SetLines(const LineRange& lines) {
    // A window file of 2^61 bytes is beyond any disk: the fields keep every offset and length.
    offset = lines.offset & ((std::uint64_t{1} << 61) - 1);
    length = lines.length & ((std::uint64_t{1} << 62) - 1);
  }
};

/// A call's figures that a link adds up, or that all links add up to.
struct LinkTotals {
  long long calls = 0;     ///< dial attempts (outside calls) of exactly the link's address
  long long sessions = 0;  ///< calls of the window that ended with the link's address
  long long outgoing = 0;  ///< sessions of direction 2
  long long incoming = 0;  ///< sessions of direction 1
  long long aborted = 0;
  long long bytesIn = 0;  ///< held at the ends of the 64-bit range
  long long bytesOut = 0;
  long long incomingSeconds = 0;
  long long outgoingSeconds = 0;
  long long cps = 0;  ///< (bytes in + bytes out) per on-line second, a link never on line dividing by one
  long long OnlineSeconds() const { return HeldSum(incomingSeconds, outgoingSeconds); }
};

/// A completed transfer of a file that is neither mail nor a tic: a row of the files list.
struct FileRow {
  TextId day = 0;               ///< the transfer line's day stamp "dd mmm"
  TextId time = 0;              ///< the transfer time, widened to hh:mm:ss
  char direction = 'i';         ///< 'i' received, 'o' sent
  std::array<char, 18> name{};  ///< the name in upper case, in its 18 columns
  long long size = 0;
  std::array<char, 4> rate{};            ///< the rate text in its 4 columns ("9999" for a longer one)
  TextId wholeName = TextPool::kAbsent;  ///< the whole name in upper case, when its 18 columns cut it
};

/// The sums of one kind of mail over a link's completed transfers, both directions together.
struct MailSum {
  long long bytes = 0;
  long long seconds = 0;
};

/// The kinds of mail that the files list sums instead of listing.
enum MailKind { kNetmail = 0, kArcmail = 1, kTics = 2 };

/// The file-type tallies of a link, by kind and direction.
enum TallyKind { kNetmailIn = 0, kNetmailOut, kArcmailIn, kArcmailOut, kOtherIn, kOtherOut };

/// What a link's transfer lines add up to.
struct LinkTransfers {
  bool logged = false;        ///< the link has transfer lines at all (completed or not)
  std::vector<FileRow> rows;  ///< other files, in log order
  MailSum mail[3];            ///< by MailKind
  long long tally[6] = {};    ///< sizes by TallyKind, kept a whole number after each addition
};

/// One link: a distinct address that ended a call of the window.
struct Link {
  std::string address;        ///< exactly as the calls hold it
  std::size_t firstCall = 0;  ///< index into the calls of its earliest call
  LinkTotals totals;
  LinkTransfers transfers;
};

/// The counts of a link's day, or of all of them.
struct FailedCallCounts {
  long long dials = 0;       ///< dial attempts of the address
  long long busy = 0;        ///< dials answered "busy"
  long long noAnswer = 0;    ///< dials that found no answer
  long long noCarrier = 0;   ///< dials that found no carrier
  long long noDialTone = 0;  ///< dials that found no dial tone
  long long other = 0;       ///< dials followed neither by a session nor by a line that says why
  long long aborted = 0;     ///< sessions of the address that were aborted
  long long Failed() const { return busy + noAnswer + noCarrier + noDialTone + other; }
  void Add(const FailedCallCounts& counts);
};

/// One link's failed calls on one day.
struct FailedCallsRow {
  std::string address;   ///< as dialled or as the call-end line wrote it; empty for a failure before any dial
  std::string day;       ///< the day stamp "dd mmm"
  long long dayKey = 0;  ///< the date (days since 1970) in a dated window, else the day's place in the window
  FailedCallCounts counts;
  std::string lastGoodCall;  ///< "dd mmm hh:mm" of the link's latest session not aborted up to that day; empty: none
};

/// The window's failed calls: a row for each link and day with a failed dial or
/// an aborted session, by address and then by day, and their sums.
struct FailedCalls {
  std::vector<FailedCallsRow> rows;
  FailedCallCounts totals;
  /// Where the dial lines and the failure lines outside the calls begin in the window file, in its order.
  std::vector<std::uint64_t> dialLines;
};

/// Where each run of the window file's lines of one date begins, and that date
/// (days since 1970-01-01), in the file's order.
using WindowDates = std::vector<std::pair<std::uint64_t, long long>>;

/// The date of the window file's line at the offset, by the dates of its runs;
/// nothing when the window's lines were not dated.
std::optional<long long> DayAt(const WindowDates& dates, std::uint64_t offset);

/// The calls of the window in log order, in blocks: it grows without moving
/// what it holds and without a reserve up front, and the calls of another list
/// join its end block by block.
class Calls {
 public:
  /// The calls a block is made for.
  static constexpr std::size_t kBlock = 4096;

  template <typename Value, typename Blocks>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Call;
    using difference_type = std::ptrdiff_t;
    using pointer = Value*;
    using reference = Value&;
    Iterator() = default;
    Iterator(Blocks* blocks, std::size_t block) : blocks_(blocks), block_(block) {}
    reference operator*() const { return (*blocks_)[block_][at_]; }
    pointer operator->() const { return &(*blocks_)[block_][at_]; }
    Iterator& operator++() {
      if (++at_ == (*blocks_)[block_].size()) {
        ++block_;
        at_ = 0;
      }
      return *this;
    }
    Iterator operator++(int) {
      Iterator was = *this;
      ++*this;
      return was;
    }
    bool operator==(const Iterator& other) const { return block_ == other.block_ && at_ == other.at_; }

   private:
    Blocks* blocks_ = nullptr;
    std::size_t block_ = 0;
    std::size_t at_ = 0;
  };
  using iterator = Iterator<Call, std::vector<std::vector<Call>>>;
  using const_iterator = Iterator<const Call, const std::vector<std::vector<Call>>>;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void push_back(const Call& call);
  Call& operator[](std::size_t i) { return const_cast<Call&>(std::as_const(*this)[i]); }
  const Call& operator[](std::size_t i) const;
  const Call& back() const { return blocks_.back().back(); }
  void clear();
  /// Moves the calls of `other` to the end, its blocks as they are.
  void Append(Calls&& other);
  /// Gives back what the last block holds beyond its calls (before the list is appended to another).
  void Trim();

  iterator begin() { return iterator(&blocks_, 0); }
  iterator end() { return iterator(&blocks_, blocks_.size()); }
  const_iterator begin() const { return const_iterator(&blocks_, 0); }
  const_iterator end() const { return const_iterator(&blocks_, blocks_.size()); }

 private:
  std::vector<std::vector<Call>> blocks_;  ///< none empty; each but the last, once appended to, full
  std::vector<std::size_t> firsts_;        ///< by block: the index of its first call
  std::size_t size_ = 0;
  bool even_ = true;  ///< every block but the last holds kBlock calls: a call's block is its index over kBlock
};

/// The report window: its calls in log order and its links in address order.
/// The log's newest line dated after tomorrow: where its run begins in the lines
/// handed over, and the warning's words after the log's name and line number.
struct LateNewest {
  std::uint64_t at = 0;
  std::string text;
};

struct WindowModel {
  ScratchFile windowFile;  ///< the scratch file with the window's lines (the calls' lines are ranges of it)
  TextPool texts;
  Calls calls;
  std::vector<Link> links;
  WindowDates dates;   ///< the dates of the window file's lines; empty when they were matched by stamp alone
  FailedCalls failed;  ///< the dials that did not connect and the aborted sessions, by link and day
  std::optional<LateNewest> lateNewest;  ///< the log's newest line lies after tomorrow (lines dated by their order)
  /// The dial attempts outside calls by the date of their line, a run of dials of one date at a time;
  /// empty when the lines were not dated.
  std::vector<std::pair<long long, long long>> dialsByDay;
  std::uint64_t windowLines = 0;  ///< the lines of the window
  /// The window file holds the window's lines, for the call viewer and the export; without it the calls' offsets
  /// are where their lines would stand in it.
  bool windowCopied = true;

  std::string_view Text(TextId id) const { return texts[id]; }
  /// The sysop, phone, protocol, mailer and station of a call.
  const RemoteTexts& RemoteOf(const Call& call) const { return texts.Remote(call.remote); }
  /// The date of the call's start line; nothing when the window's lines were not dated.
  std::optional<long long> DayOf(const Call& call) const { return DayAt(call.offset); }
  /// The date of the window file's line at the offset; nothing when the window's lines were not dated.
  std::optional<long long> DayAt(std::uint64_t offset) const;
};

/// A line of the log as every stage of the analysis takes it, whichever way it
/// comes (from the log, from the history store, from the window file again):
/// a control byte (an escape sequence in a sysop's name, a tab) shows as "?",
/// never as itself, in the reports, the page, the store's calls and the export.
/// `masked` holds the text when it had to change.
std::string_view AnalysedLine(std::string_view line, std::string& masked);

/// Reads the lines of the window file as AnalysedLine gives them.
class WindowLineReader {
 public:
  explicit WindowLineReader(const ScratchFile& file) : file_(file) {}
  /// The next line without its line end, a view that holds until the next call; false at the end.
  bool Next(std::string_view& line);
  /// Bytes of the file consumed by the lines read so far.
  std::uint64_t Offset() const { return file_.Offset(); }
  /// Goes on reading from the byte offset.
  void Seek(std::uint64_t offset) { file_.Seek(offset); }

 private:
  TextReader file_;
  std::string masked_;
};

/// How a reader wants the lines of a call.
enum class CallLineForm {
  kAnalysed,  ///< as the analysis takes them (AnalysedLine): for what is made from them
  kAsLogged,  ///< as the log holds them: for the call viewer, which shows each byte as the screen font does
};

/// The lines of a call, and the empty line that follows a call closed by its call-end line (from the window
/// file, which the model must hold).
std::vector<std::string> ReadCallLines(const WindowModel& model, const Call& call, CallLineForm form);

}  // namespace quilo

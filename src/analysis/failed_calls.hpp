#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "analysis/model.hpp"

namespace quilo {

// The night's failed calls: the dials outside the calls that did not lead to a
// session, why (the mailer's line after the dial, in either wording), and the
// sessions that were aborted, by link and by day.

/// What a line outside the calls tells of the node's dials.
enum class DialEventKind : std::uint8_t {
  kDial,          ///< a dial attempt: the address after its first ","
  kBusy,          ///< "Busy", "Занято"
  kNoAnswer,      ///< "No answer", "Нет ответа"
  kNoCarrier,     ///< "No carrier", "Нет несущей"
  kNoDialTone,    ///< "No dial tone", "Нет гудка"
  kOutgoingCall,  ///< an outgoing call began: the open dial connected
  kIncomingCall,  ///< an incoming call began: the open dial did not connect
};

/// The failure that the event text of a line (the text after its marker, from
/// column 19) reports, in either wording: nothing for any other line.
std::optional<DialEventKind> DialFailureOf(std::string_view eventText);

/// The failed calls of a window scored as its lines go by: the open dial, and
/// the counts of each dialled address on each day so far. No line is kept:
/// an address is an index into the scorer's table, a day a run of lines of
/// one stamp (and of one dated run) of the window file.
class DialScorer {
 public:
  /// Where a line stands: its place in the window file, its day stamp "dd mmm"
  /// and the dated run of the window's lines it belongs to (0 when undated).
  struct Place {
    std::uint64_t offset = 0;
    std::string_view stamp;
    std::size_t run = 0;
  };

  /// Keeps no counts from here on: no output of the run reads the failed calls.
  /// The dial lines and the dials by day are still noted, for the call browser and the store.
  void StopCounting() { counting_ = false; }
  /// Keeps the lines' dial events as they come, and no more: a part of the
  /// window's lines read on a worker, whose events a scorer that counts takes in
  /// the log's order by Append, with what the lines before them left open.
  void Record() { recording_ = true; }
  /// True when it counts (or records for a scorer that counts) the failed calls.
  bool Counting() const { return counting_ || recording_; }
  /// Forgets what it noted, keeping how it notes.
  void Forget();

  /// A dial attempt of the address.
  void Dial(const Place& at, std::string_view address);
  /// A line that tells why the open dial failed (a failure kind of DialEventKind); with
  /// no dial open, a dial of the address dialled last that failed so.
  void Failure(const Place& at, DialEventKind kind);
  /// A call began: an outgoing one is the open dial's session, an incoming one leaves it without one.
  void CallStart(const Place& at, bool outgoing);

  /// The dial attempts by the date of their line, a run of dials of one date at a
  /// time; empty when the window's lines were not dated.
  std::vector<std::pair<long long, long long>> DialsByDay(const WindowModel& model) const;
  /// The failed calls of the window, with its calls (which began where CallStart was told).
  /// A failure line that follows no open dial counts as a dial of the address dialled last
  /// (none before the window's first dial). It spends the scorer: what it held is in the rows.
  FailedCalls Score(const WindowModel& model);
  /// Takes over what a scorer that does not count noted of the window's lines
  /// after this one's (its dial lines and days), as if this one had noted them
  /// too, neither counting; or the events that a scorer recorded of them, taken
  /// as if they came here one after the other.
  void Append(DialScorer&& later);
  /// The dial lines alone, for a run that scores no failed calls. It spends the scorer.
  FailedCalls DialLinesOnly();

 private:
  // A run of the window's event lines of one stamp and dated run: one day of the window.
  struct Day {
    std::uint64_t offset = 0;  ///< where its first event line stands
    std::string stamp;
    long long dials = 0;
    std::size_t run = 0;  ///< the dated run of the window's lines
  };
  // A line's dial event as a recording scorer keeps it.
  struct Event {
    DialEventKind kind = DialEventKind::kDial;
    std::uint64_t offset = 0;
    std::size_t run = 0;
    std::string stamp;
    std::string address;  ///< of a dial
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  std::uint32_t DayOf(const Place& at);
  std::uint32_t AddressId(std::string_view address);
  FailedCallCounts& CountsOf(std::uint32_t address, std::uint32_t day);
  void CloseOpen();
  static std::uint64_t KeyOf(std::uint32_t address, std::uint32_t day) { return (std::uint64_t{address} << 32) | day; }

  std::vector<Day> days_;
  std::size_t lastRun_ = 0;
  std::vector<std::string> addresses_{std::string()};  ///< by id; 0: none dialled yet
  std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> addressIds_{{std::string(), 0}};
  std::unordered_map<std::uint64_t, FailedCallCounts> counts_;  ///< by address id and day, from the event lines
  std::optional<std::uint64_t> open_;  ///< the address and day of the dial that waits for its result
  std::uint32_t lastDialled_ = 0;
  std::vector<std::uint64_t> dialLines_;
  bool counting_ = true;
  bool recording_ = false;
  std::vector<Event> events_;  ///< while recording
};

}  // namespace quilo

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

/// A line outside the calls that tells of a dial, where it stands in the window file.
struct DialEvent {
  DialEventKind kind = DialEventKind::kDial;
  std::uint64_t offset = 0;  ///< the line's place in the window file
  std::string stamp;         ///< its day stamp "dd mmm"
  std::string address;       ///< the dialled address (kDial only)
};

/// The failure that the event text of a line (the text after its marker, from
/// column 19) reports, in either wording: nothing for any other line.
std::optional<DialEventKind> DialFailureOf(std::string_view eventText);

/// The failed calls of the window from its dial events (in the window file's
/// order) and its calls. A failure line that follows no open dial counts for
/// the address dialled last (none before the window's first dial).
FailedCalls FindFailedCalls(const std::vector<DialEvent>& events, const WindowModel& model);

}  // namespace quilo

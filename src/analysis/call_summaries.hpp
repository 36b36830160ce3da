#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/link_transfers.hpp"
#include "analysis/model.hpp"
#include "analysis/session_record.hpp"
#include "settings/vocabulary.hpp"

namespace quilo {

/// A call of the window as the splitting finds it: where its lines are in the window file.
struct WindowCall {
  LineRange lines;      ///< the call-start line through the call-end line, line ends included
  bool closed = false;  ///< it has its call-end line (only the window's last call may lack it)
};

/// The call of the model that a session record makes, its texts entered into
/// `texts`; byte counts as their decimal text reads back (see ReadBackInteger).
Call CallOfRecord(const SessionRecord& record, TextPool& texts);

/// The session records of the window's calls and their transfer lines.
struct CallSessions {
  TextPool texts;
  Calls calls;              ///< in call order, with their session records
  TransferLines transfers;  ///< grouped by the link that each remote-mailer line named
  LineWords lastSplit;      ///< what the last line of the last call left in the word lists
};

/// The texts of a call, in the order in which a call's are entered into the pool.
enum CallText {
  kAddressText,
  kSysopText,
  kPhoneText,
  kProtocolText,
  kStartTimeText,
  kEndTimeText,
  kOnlineTimeText,
  kMailerText,
  kStationText,
  kStartDayText,
  kStartClockText,
  kCallTexts
};

/// Condenses the calls into session records one line at a time and attributes
/// every transfer line to the link that the latest remote-mailer line named.
/// The record is the pass's working state: a call that lacks a line keeps what
/// the previous call had for it (its sysop, mailer, direction...).
///
/// The words that a call's line lacks are those that earlier lines left, and
/// before the calls' own lines have filled a slot that is the word of the
/// window's last lines, known only when the whole window is read. A summariser
/// started without those words notes where the first calls would have read
/// them: a protected mark is settled by Finish; any other such read makes the
/// calls be read again, from the window file.
struct CallSummariser {
  CallSummariser(const Vocabulary& vocabulary, int sysopColumn, std::string scratchDir);

  /// Takes a line of the open call (the first line starts the call); returns
  /// the number of its own words that the word list holds.
  int TakeLine(std::string_view line);
  /// Ends the open call, whose lines were all taken (a closed call's empty line after them included).
  void EndCall(const WindowCall& call);
  /// Settles what waited for the words that the window's last lines left; false
  /// when the calls must be read again knowing them.
  bool Finish(const LineWords& windowWords);
  /// True when the calls stand as they were made, their protected marks settled
  /// by the window's last words (what Finish does); false when they are to be
  /// made again knowing those words.
  bool HoldsAsMade() const { return !readUnset && unsetWords == 0; }

  /// What becomes of a call as it ends.
  enum class Keeping {
    kKept,      ///< it and its transfer lines are kept, in `result`
    kHandedOn,  ///< it is handed to `handOn` with its lines and forgotten: a long window's calls are never all held
    kFollowed,  ///< it is forgotten: only the words that the calls' lines fill are followed
  };
  Keeping keeping = Keeping::kKept;
  /// With kHandedOn: takes each call as it ends, with its lines (the empty line after a closed call included).
  std::function<void(const Call& call, const std::vector<std::string>& lines)> handOn;
  /// With kHandedOn: the words that the window's last lines left, known from an
  /// earlier pass, which settle a protected mark as the call ends.
  const LineWords* settleWith = nullptr;
  std::vector<std::string> callLines;  ///< with kHandedOn: the open call's lines

  /// The id of a call's text in the pool, the field's text of the previous call looked at first.
  TextId Enter(int field, std::string_view text);

  const Vocabulary& vocabulary;
  int sysopColumn;
  CallSessions result;
  SessionRecord record;
  std::size_t currentGroup = TransferLines::kUnsettled;
  bool startOfCall = true;
  std::string startDay;
  std::string startClock;
  unsigned unsetWords;          ///< bit n: no line of a call has filled word n yet
  bool unsetPiece = true;       ///< no split of a call's line has filled piece 2 yet
  bool readUnset = false;       ///< a word or piece not yet filled was read for its text
  bool protectedUnset = false;  ///< the open call's protected mark may come from a word not yet filled
  unsigned protectedWords = 0;  ///< which of words 8, 9 and 11 that was
  std::vector<std::pair<std::size_t, unsigned>> protectedLater;      ///< by call: the words that may protect it
  std::array<std::pair<std::string, TextId>, kCallTexts> lastTexts;  ///< by CallText: the last text entered, its id
  std::pair<RemoteTexts, TextId> lastRemote;                         ///< the last call's remote texts, their id

  /// Empties the pool of texts, for calls handed on, whose texts are of no use once taken.
  void ForgetTexts();
  /// Starts with the words that the window's last lines left, known from a pass
  /// before: the calls read again take them where their own lines leave a slot unfilled.
  void StartKnowing(const LineWords& windowWords);

 private:
  // Readies the record for the next call.
  void ForgetCall();
  // True when one of the words (bits 8, 9, 11) that the window's last lines left marks a protected session.
  bool ProtectedBy(const LineWords& windowWords, unsigned words) const;
};

}  // namespace quilo

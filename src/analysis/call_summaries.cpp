#include "analysis/call_summaries.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "analysis/session_record.hpp"
#include "host/files.hpp"
#include "text/dates.hpp"
#include "text/numbers.hpp"
#include "text/split.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

std::string_view WithoutLast(std::string_view text) { return Mid(text, 1, text.size() - 1); }

// True when a joined to b reads the same as x joined to y.
bool JoinedEqual(std::string_view a, std::string_view b, std::string_view x, std::string_view y) {
  if (a.size() + b.size() != x.size() + y.size()) return false;
  auto at = [](std::string_view first, std::string_view second, std::size_t i) {
    return i < first.size() ? first[i] : second[i - first.size()];
  };
  for (std::size_t i = 0; i < a.size() + b.size(); ++i) {
    if (at(a, b, i) != at(x, y, i)) return false;
  }
  return true;
}

// Equal texts: most words of a line differ from a keyword of the same length
// in their first character already, which spares the call of a comparison.
bool Same(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || (a[0] == b[0] && std::memcmp(a.data(), b.data(), a.size()) == 0));
}

std::int32_t RateOf(std::string_view text) {
  long long rate = ReadInteger(text);
  return static_cast<std::int32_t>(std::clamp<long long>(rate, INT32_MIN, INT32_MAX));
}

// The remote-mailer line names its link by word 5: the part before an "@",
// or without "@" the word less the one character that follows the address.
std::string_view MailerLineAddress(std::string_view word) {
  std::size_t at = word.find('@');
  return Mid(word, 1, at != std::string_view::npos ? at : word.size() - 1);
}

constexpr unsigned Bit(int word) { return 1u << word; }

// Words 1..kWordsRead, all unfilled.
constexpr unsigned kAllWords = ((1u << (kWordsRead + 1)) - 1) & ~1u;

}  // namespace

CallSummariser::CallSummariser(const Vocabulary& words, int column, std::string scratchDir)
    : vocabulary(words),
      sysopColumn(column),
      result{TextPool(), {}, TransferLines(std::move(scratchDir)), {}},
      unsetWords(kAllWords) {
  record.protectedMark = " ";
}

int CallSummariser::TakeLine(std::string_view line) {
  LineWords& split = result.lastSplit;
  int count = split.words.Split(line);
  unsetWords &= ~((1u << (count + 1)) - 1);
  const auto& words = split.words;
  TextList& pieces = split.pieces;
  const auto& keyword = vocabulary.word;
  // Words 3, 5 and 6 decide what a line is: one that the calls' lines have not filled sends them to be read again.
  if (unsetWords & (Bit(3) | Bit(5) | Bit(6))) readUnset = true;
  if (startOfCall) {
    startDay = StampTextOf(line);
    startClock = words[3];
    startOfCall = false;
  }

  const std::string_view word5 = words[5];
  const std::string_view word6 = words[6];
  for (int word : {9, 8, 11}) {
    if (unsetWords & Bit(word)) {
      protectedUnset = true;
      protectedWords |= Bit(word);
    } else if (Same(words[word], keyword[kProtected])) {
      record.protectedMark = "p";
    }
  }
  if (Same(word5, keyword[kEstablishing])) record.startTime = words[3];
  if (JoinedEqual(word5, word6, keyword[kIncoming], keyword[kCall])) record.direction = 1;
  if (JoinedEqual(word5, word6, keyword[kOutgoing], keyword[kCall])) record.direction = 2;
  if (Same(word5, keyword[kProtocol])) record.protocol = WithoutLast(word6);
  if (Same(word6, keyword[kUsing])) {
    // A mailer line without "," names the mailer of the piece left from the previous split.
    if (SplitText(line, ',', pieces, kPiecesRead) >= 2) unsetPiece = false;
    if (unsetPiece) readUnset = true;
    record.mailer = Mid(pieces[2], keyword[kUsing].size() + 3);
    currentGroup = result.transfers.GroupOf(MailerLineAddress(word5));
  }
  if (Same(word6, keyword[kAborted])) record.aborted = 1;
  if (Same(word5, keyword[kSysop])) {
    std::size_t column = static_cast<std::size_t>(std::max(sysopColumn, 0));
    if (SplitText(Mid(line, column + 1), ',', pieces, kPiecesRead) >= 2) unsetPiece = false;
    record.sysop = pieces[1];
    record.phone = TrimBlanks(Mid(line, column + record.sysop.size() + 2));
  }
  if (Same(word5, keyword[kStation])) {
    // Like the sysop line's, the station's name carries over to a later call that has none. A
    // short line that keeps word 5 of a longer one before it names no station.
    std::size_t at = line.find(keyword[kStation]);
    record.station =
        at == std::string_view::npos ? std::string_view{} : TrimBlanks(Mid(line, at + keyword[kStation].size() + 1));
  }
  if (Same(word5, "#")) {
    if (unsetWords & (Bit(7) | Bit(8) | Bit(10))) readUnset = true;
    record.address = word6;
    std::string_view pair = words[7];
    std::string_view inner = Mid(pair, 2, pair.size() - 2);
    if (SplitText(inner, '/', pieces, kPiecesRead) >= 2) unsetPiece = false;
    if (unsetPiece) readUnset = true;
    record.bytesIn = ReadInteger(pieces[1]);
    record.bytesOut = ReadInteger(pieces[2]);
    record.onlineTime = WithoutLast(words[8]);
    record.cps = RateOf(words[10]);
    record.endTime = words[3];
  }
  if (keeping == Keeping::kHandedOn) {
    callLines.emplace_back(line);
  } else if (keeping == Keeping::kKept && (Same(word5, keyword[kSend]) || Same(word5, keyword[kRecv]))) {
    result.transfers.Add(currentGroup, line);
  }
  return count;
}

namespace {

// The call of a record, each text entered by `enter` in the order of the call's fields, its remote texts by
// `enterRemote`.
template <typename Enter, typename EnterRemote>
Call CallEntering(const SessionRecord& record, Enter&& enter, EnterRemote&& enterRemote) {
  Call call;
  call.address = enter(kAddressText, record.address);
  RemoteTexts remote;
  remote.sysop = enter(kSysopText, record.sysop);
  remote.phone = enter(kPhoneText, record.phone);
  remote.protocol = enter(kProtocolText, record.protocol);
  call.startTime = enter(kStartTimeText, record.startTime);
  call.endTime = enter(kEndTimeText, record.endTime);
  call.onlineTime = enter(kOnlineTimeText, record.onlineTime);
  remote.mailer = enter(kMailerText, record.mailer);
  remote.station = enter(kStationText, record.station);
  call.remote = enterRemote(remote);
  call.bytesIn = ReadBackInteger(record.bytesIn);
  call.bytesOut = ReadBackInteger(record.bytesOut);
  call.cps = record.cps;
  call.aborted = record.aborted != 0;
  call.direction = static_cast<unsigned>(record.direction) & 3u;
  call.isProtected = record.protectedMark == "p";
  return call;
}

}  // namespace

Call CallOfRecord(const SessionRecord& record, TextPool& texts) {
  return CallEntering(
      record, [&texts](int, std::string_view text) { return texts.Add(text); },
      [&texts](const RemoteTexts& remote) { return texts.AddRemote(remote); });
}

TextId CallSummariser::Enter(int field, std::string_view text) {
  // A text that carries over from the previous call, or comes again (a protocol,
  // a day), is the id that it had: its bytes compared, not hashed and looked up.
  auto& [last, id] = lastTexts[static_cast<std::size_t>(field)];
  if (text.size() == last.size() && text == last) return id;
  last.assign(text);
  id = result.texts.Add(text);
  return id;
}

void CallSummariser::EndCall(const WindowCall& lines) {
  if (keeping == Keeping::kFollowed) {
    ForgetCall();
    return;
  }
  auto enter = [this](int field, std::string_view text) { return Enter(field, text); };
  auto enterRemote = [this](const RemoteTexts& remote) {
    // Most calls show the remote texts of the call before them.
    auto& [last, id] = lastRemote;
    if (!(remote == last)) {
      last = remote;
      id = result.texts.AddRemote(remote);
    }
    return id;
  };
  Call call = CallEntering(record, enter, enterRemote);
  call.startDay = Enter(kStartDayText, startDay);
  call.startClock = Enter(kStartClockText, startClock);
  call.closed = lines.closed;
  call.SetLines(lines.lines);
  if (keeping == Keeping::kHandedOn) {
    if (protectedUnset && !call.isProtected && settleWith != nullptr && ProtectedBy(*settleWith, protectedWords)) {
      call.isProtected = true;
    }
    handOn(call, callLines);
    callLines.clear();
  } else {
    if (protectedUnset && !call.isProtected) protectedLater.emplace_back(result.calls.size(), protectedWords);
    result.calls.push_back(call);
  }
  ForgetCall();
}

void CallSummariser::StartKnowing(const LineWords& windowWords) {
  result.lastSplit = windowWords;
  unsetWords = 0;
  unsetPiece = false;
}

void CallSummariser::ForgetTexts() {
  result.texts = TextPool();
  // The ids that the last texts had are gone with the pool.
  lastTexts = {};
  lastRemote = {};
}

void CallSummariser::ForgetCall() {
  // What a call does not carry over: its aborted flag, its protected mark.
  record.aborted = 0;
  record.protectedMark = " ";
  protectedUnset = false;
  protectedWords = 0;
  startOfCall = true;
  result.transfers.unsettledAddress = record.address;
}

bool CallSummariser::Finish(const LineWords& windowWords) {
  // The words still unfilled at the end stand in the word lists that the link transfers take over.
  if (!HoldsAsMade()) return false;
  for (const auto& [call, words] : protectedLater) {
    if (ProtectedBy(windowWords, words)) result.calls[call].isProtected = true;
  }
  return true;
}

bool CallSummariser::ProtectedBy(const LineWords& windowWords, unsigned words) const {
  for (int word : {8, 9, 11}) {
    if ((words & Bit(word)) && windowWords.words[word] == vocabulary.word[kProtected]) return true;
  }
  return false;
}

}  // namespace quilo

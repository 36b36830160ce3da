#include "analysis/call_summaries.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/session_record.hpp"
#include "host/files.hpp"
#include "text/numbers.hpp"
#include "text/split.hpp"
#include "text/strings.hpp"

namespace {

// The text from character `from` on (0-based); empty when the text is shorter.
std::string_view From(std::string_view text, std::size_t from) {
  return from < text.size() ? text.substr(from) : std::string_view{};
}

std::string_view WithoutLast(std::string_view text) { return text.substr(0, text.empty() ? 0 : text.size() - 1); }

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

std::int32_t RateOf(std::string_view text) {
  long long rate = ReadInteger(text);
  return static_cast<std::int32_t>(std::clamp<long long>(rate, INT32_MIN, INT32_MAX));
}

// The remote-mailer line names its link by word 5: the part before an "@",
// or without "@" the word less the one character that follows the address.
std::string_view MailerLineAddress(std::string_view word) {
  std::size_t at = word.find('@');
  if (at != std::string_view::npos) return word.substr(0, at);
  return word.substr(0, word.empty() ? 0 : word.size() - 1);
}

// The pass over the calls' lines. The record is the pass's working state: a
// call that lacks a line keeps what the previous call had for it (its sysop,
// mailer, direction...); the transfer lines go to the link of the latest
// remote-mailer line, which also carries over from call to call.
struct CallReader {
  const Vocabulary& vocabulary;
  int sysopColumn;
  CallSessions& result;
  SessionRecord record;
  std::size_t currentGroup = TransferLines::kUnsettled;

  void TakeLine(std::string_view line) {
    LineWords& split = result.lastSplit;
    split.words.Split(line);
    const auto& words = split.words;
    TextList& pieces = split.pieces;
    const auto& keyword = vocabulary.word;

    const std::string_view word5 = words[5];
    const std::string_view word6 = words[6];
    if (words[9] == keyword[kProtected] || words[8] == keyword[kProtected] || words[11] == keyword[kProtected]) {
      record.protectedMark = "p";
    }
    if (word5 == keyword[kEstablishing]) record.startTime = words[3];
    if (JoinedEqual(word5, word6, keyword[kIncoming], keyword[kCall])) record.direction = 1;
    if (JoinedEqual(word5, word6, keyword[kOutgoing], keyword[kCall])) record.direction = 2;
    if (word5 == keyword[kProtocol]) record.protocol = WithoutLast(word6);
    if (word6 == keyword[kUsing]) {
      // A mailer line without "," names the mailer of the piece left from the previous split.
      SplitText(line, ',', pieces, kPiecesRead);
      record.mailer = From(pieces[2], keyword[kUsing].size() + 2);
      currentGroup = result.transfers.GroupOf(MailerLineAddress(word5));
    }
    if (word6 == keyword[kAborted]) record.aborted = 1;
    if (word5 == keyword[kSysop]) {
      std::size_t column = static_cast<std::size_t>(std::max(sysopColumn, 0));
      SplitText(From(line, column), ',', pieces, kPiecesRead);
      record.sysop = pieces[1];
      record.phone = TrimBlanks(From(line, column + record.sysop.size() + 1));
    }
    if (word5 == "#") {
      record.address = word6;
      std::string_view pair = words[7];
      SplitText(pair.size() < 2 ? std::string_view{} : pair.substr(1, pair.size() - 2), '/', pieces, kPiecesRead);
      record.bytesIn = ReadInteger(pieces[1]);
      record.bytesOut = ReadInteger(pieces[2]);
      record.onlineTime = WithoutLast(words[8]);
      record.cps = RateOf(words[10]);
      record.endTime = words[3];
    }
    if (word5 == keyword[kSend] || word5 == keyword[kRecv]) result.transfers.Add(currentGroup, line);
  }

  void EndCall(const WindowCall& lines, std::string_view startLine, std::string_view startClock) {
    TextPool& texts = result.texts;
    Call call;
    call.address = texts.Add(record.address);
    call.sysop = texts.Add(record.sysop);
    call.phone = texts.Add(record.phone);
    call.protocol = texts.Add(record.protocol);
    call.startTime = texts.Add(record.startTime);
    call.endTime = texts.Add(record.endTime);
    call.onlineTime = texts.Add(record.onlineTime);
    call.mailer = texts.Add(record.mailer);
    call.startDay = texts.Add(startLine.substr(0, std::min<std::size_t>(startLine.size(), 6)));
    call.startClock = texts.Add(startClock);
    call.bytesIn = ReadBackInteger(record.bytesIn);
    call.bytesOut = ReadBackInteger(record.bytesOut);
    call.cps = record.cps;
    call.aborted = static_cast<std::int8_t>(record.aborted);
    call.direction = static_cast<std::int8_t>(record.direction);
    call.protectedMark = record.protectedMark == "p" ? 'p' : ' ';
    call.closed = lines.closed;
    call.lines = lines.lines;
    result.calls.push_back(call);
  }
};

}  // namespace

CallSessions SummariseCalls(const Window& window, const Vocabulary& vocabulary, int sysopColumn,
                            std::string transfersFile) {
  CallSessions result{TextPool(), {}, TransferLines(std::move(transfersFile)), window.lastSplit};
  result.calls.reserve(window.calls.size());
  CallReader reader{vocabulary, sysopColumn, result, SessionRecord{}};
  reader.record.protectedMark = " ";
  if (window.calls.empty()) return result;

  TextReader file(window.file);
  std::string_view line;
  std::string startLine;
  std::string startClock;
  for (const WindowCall& call : window.calls) {
    reader.record.aborted = 0;
    const std::uint64_t end = call.lines.offset + call.lines.length;
    // Calls follow each other in the file; the lines between them belong to none.
    while (file.Offset() < call.lines.offset && file.NextLine(line)) {
    }
    bool first = true;
    while (file.Offset() < end && file.NextLine(line)) {
      reader.TakeLine(line);
      if (first) {
        startLine = line.substr(0, std::min<std::size_t>(line.size(), 6));
        startClock = result.lastSplit.words[3];
        first = false;
      }
    }
    // A call closed by its call-end line has an empty line after it, which is read as a line of the call.
    if (call.closed) reader.TakeLine("");
    reader.EndCall(call, startLine, startClock);
    reader.record.protectedMark = " ";
  }
  result.transfers.unsettledAddress = reader.record.address;
  return result;
}

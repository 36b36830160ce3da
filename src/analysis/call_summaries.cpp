#include "analysis/call_summaries.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/session_record.hpp"
#include "analysis/window_extraction.hpp"
#include "host/files.hpp"
#include "settings/vocabulary.hpp"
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

// Takes from one line of a call file whatever it says about the call; a line
// may say several things, and a later one overwrites what an earlier one said.
void TakeLine(const std::string& line, RunState& run, SessionRecord& record) {
  SplitText(line, ' ', run.wordList);
  const TextList& words = run.wordList;
  TextList& pieces = run.pieceList;
  const auto& keyword = run.vocabulary.word;

  if (words[9] == keyword[kProtected] || words[8] == keyword[kProtected] || words[11] == keyword[kProtected]) {
    record.protectedMark = "p";
  }
  if (words[5] == keyword[kEstablishing]) record.startTime = words[3];
  if (JoinedEqual(words[5], words[6], keyword[kIncoming], keyword[kCall])) record.direction = 1;
  if (JoinedEqual(words[5], words[6], keyword[kOutgoing], keyword[kCall])) record.direction = 2;
  if (words[5] == keyword[kProtocol]) record.protocol = WithoutLast(words[6]);
  if (words[6] == keyword[kUsing]) {
    // A mailer line without "," names the mailer of the piece left from the previous split.
    SplitText(line, ',', pieces);
    record.mailer = From(pieces[2], keyword[kUsing].size() + 2);
  }
  if (words[6] == keyword[kAborted]) record.aborted = 1;
  if (words[5] == keyword[kSysop]) {
    std::size_t column = static_cast<std::size_t>(std::max(run.sysopColumn, 0));
    SplitText(From(line, column), ',', pieces);
    record.sysop = pieces[1];
    record.phone = TrimBlanks(From(line, column + record.sysop.size() + 1));
  }
  if (words[5] == "#") {
    record.address = words[6];
    std::string_view pair = words[7];
    SplitText(pair.size() < 2 ? std::string_view{} : pair.substr(1, pair.size() - 2), '/', pieces);
    record.bytesIn = ReadInteger(pieces[1]);
    record.bytesOut = ReadInteger(pieces[2]);
    record.onlineTime = WithoutLast(words[8]);
    record.cps = RateOf(words[10]);
    record.endTime = words[3];
  }
}

}  // namespace

void WriteCallSummaries(RunState& run) {
  TextWriter sessions(ScratchName(run, "quilo.ses"));
  // The record is the pass's working state: a call that lacks a line keeps
  // what the previous call had for it (its sysop, mailer, direction...).
  SessionRecord record;
  record.protectedMark = " ";
  std::string line;
  for (std::int32_t call = 1; call <= run.callCount; ++call) {
    record.aborted = 0;
    TextReader file(CallFileName(run, call));
    while (file.ReadLine(line)) TakeLine(line, run, record);
    sessions.WriteLine(FormatSessionRecord(record));
    record.protectedMark = " ";
  }
  sessions.Close();
}

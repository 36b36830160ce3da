#include "analysis/link_transfers.hpp"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/session_record.hpp"
#include "analysis/window_extraction.hpp"
#include "host/files.hpp"
#include "settings/vocabulary.hpp"
#include "text/split.hpp"
#include "text/strings.hpp"

namespace {

// Transfer lines wait in memory per link and go to the links' files in
// bulk, so that a file is opened once per flush rather than once per line,
// however many links there are; each file still gets its lines in call order.
constexpr std::size_t kPendingLimit = std::size_t{8} << 20;

struct PendingTransfers {
  const RunState& run;
  std::vector<std::string> lines;  // by link number
  std::size_t bytes = 0;

  void Add(std::int32_t link, std::string_view line) {
    std::string& pending = lines[static_cast<std::size_t>(link)];
    pending.append(line);
    pending.append("\r\n");
    bytes += line.size() + 2;
    if (bytes >= kPendingLimit) Flush();
  }

  void Flush() {
    for (std::size_t link = 1; link < lines.size(); ++link) {
      if (lines[link].empty()) continue;
      TextWriter file(LinkFileName(run, static_cast<std::int32_t>(link)), TextWriter::Mode::kAppend);
      file.Write(lines[link]);
      file.Close();
      std::string().swap(lines[link]);
    }
    bytes = 0;
  }
};

// The address of the last call: the link of transfers met before any remote-mailer line.
std::string LastSessionAddress(const RunState& run) {
  TextReader sessions(ScratchName(run, "quilo.ses"));
  std::string line;
  SessionRecord record;
  for (std::int32_t call = 1; call <= run.callCount && sessions.ReadLine(line); ++call) {
    ParseSessionRecord(line, record);
  }
  return record.address;
}

// The remote-mailer line names its link by word 5: the part before an "@",
// or without "@" the word less the one character that follows the address.
std::string_view MailerLineAddress(std::string_view word) {
  std::size_t at = word.find('@');
  if (at != std::string_view::npos) return word.substr(0, at);
  return word.substr(0, word.empty() ? 0 : word.size() - 1);
}

}  // namespace

std::string LinkFileName(const RunState& run, std::int32_t link) {
  return ScratchName(run, std::to_string(link) + ".lnk");
}

void GatherLinkTransfers(RunState& run) {
  // Files left by an interrupted earlier run would add stale transfers.
  for (std::int32_t link = 1; link <= run.linkCount; ++link) RemoveFileIfPresent(LinkFileName(run, link));

  std::unordered_map<std::string, std::int32_t> linkOf;
  for (std::int32_t link = 1; link <= run.linkCount; ++link) {
    linkOf.emplace(TrimBlanks(run.linkList[static_cast<std::size_t>(link)]), link);
  }
  auto linkNamed = [&linkOf](std::string_view address) {
    auto found = linkOf.find(std::string(TrimBlanks(address)));
    return found == linkOf.end() ? 0 : found->second;
  };

  PendingTransfers pending{run, std::vector<std::string>(static_cast<std::size_t>(run.linkCount) + 1)};
  const auto& keyword = run.vocabulary.word;
  // The current link carries over from call to call; it is settled only when
  // a remote-mailer line or the first transfer line needs it.
  bool settled = false;
  std::int32_t current = 0;
  std::string line;
  for (std::int32_t call = 1; call <= run.callCount; ++call) {
    TextReader file(CallFileName(run, call));
    while (file.ReadLine(line)) {
      SplitText(line, ' ', run.wordList);
      const TextList& words = run.wordList;
      if (words[6] == keyword[kUsing]) {
        current = linkNamed(MailerLineAddress(words[5]));
        settled = true;
      }
      if (words[5] == keyword[kSend] || words[5] == keyword[kRecv]) {
        if (!settled) {
          current = linkNamed(LastSessionAddress(run));
          settled = true;
        }
        if (current != 0) pending.Add(current, line);  // a line of no link is dropped
      }
    }
  }
  pending.Flush();
}

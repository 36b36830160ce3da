#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_threads.hpp"
#include "analysis/model.hpp"
#include "host/files.hpp"
#include "host/working_files.hpp"
#include "settings/vocabulary.hpp"
#include "text/strings.hpp"

namespace quilo {

/// The transfer lines of the window's calls, grouped by the address of the link
/// that each was attributed to (blanks trimmed), each group in log order. The
/// lines wait in memory up to a limit; beyond it they go, group by group, to
/// one scratch file in the directory `spillDir` (a TEMP prefix), which is created only then.
struct TransferLines {
  explicit TransferLines(std::string spillDir, std::size_t memoryLimit = std::size_t{8} << 20);

  /// The group of lines attributed to the address (blanks trimmed first).
  std::size_t GroupOf(std::string_view address);
  /// The address of a group other than kUnsettled, trimmed.
  std::string_view AddressOf(std::size_t group) const { return addresses[groupAddress[group]]; }
  /// Adds a line to a group.
  void Add(std::size_t group, std::string_view line);
  /// Adds lines to a group, each ended by CR LF.
  void AddLines(std::size_t group, std::string_view lines);
  /// Hands each of the group's lines, in the order they were added, to `take`.
  template <typename Take>
  void ForEachLine(std::size_t group, Take&& take);
  /// ForEachLine for a reader of its own, on any thread, once no line is added.
  template <typename Take>
  void ForEachLineWith(std::unique_ptr<TextReader>& own, std::size_t group, Take&& take) const;
  /// Ends the adding of lines: what waits to be written is written.
  void EndAdding();
  /// True when the scratch file was created.
  bool Spilled() const { return spilled; }

  /// The group of lines met before any remote-mailer line: they belong to the
  /// link named by the address of the window's last call.
  static constexpr std::size_t kUnsettled = 0;
  std::string unsettledAddress;

  std::string spillDir;
  ScratchFile spillFile;  ///< made at the first spill
  std::size_t memoryLimit;
  /// The group of lines attributed to the address (trimmed already), or kUnsettled when none was.
  std::size_t FindGroup(std::string_view address) const;

  TextPool addresses;                                ///< the addresses of the groups, trimmed
  std::vector<std::size_t> groupOf;                  ///< by the address's id: its group, kUnsettled for none yet
  std::vector<TextId> groupAddress;                  ///< by group: the id of its address (0 for kUnsettled)
  std::vector<std::string> pending;                  ///< by group: lines not yet in the file
  std::vector<std::vector<LineRange>> spilledParts;  ///< by group: its parts in the file, in order
  std::size_t pendingBytes = 0;
  std::unique_ptr<TextWriter> spill;  ///< open while lines are added
  bool spilled = false;
  std::unique_ptr<TextReader> reader;  ///< open once the lines are read back
  std::uint64_t spillSize = 0;

 private:
  void Flush();
};

template <typename Take>
void TransferLines::ForEachLine(std::size_t group, Take&& take) {
  EndAdding();
  ForEachLineWith(reader, group, take);
}

template <typename Take>
void TransferLines::ForEachLineWith(std::unique_ptr<TextReader>& own, std::size_t group, Take&& take) const {
  auto each = [&take](std::string_view part) {
    while (!part.empty()) {
      std::size_t end = part.find("\r\n");
      take(Mid(part, 1, end));
      part.remove_prefix(end + 2);
    }
  };
  if (!spilledParts[group].empty()) {
    if (!own) own = std::make_unique<TextReader>(spillFile);
    for (const LineRange& part : spilledParts[group]) each(own->ReadAt(part.offset, part.length));
  }
  each(pending[group]);
}

/// What the words of a transfer line say: Send or Recv as word 5, the file
/// between the ends of word 6, its size as word 7, "OK:" as word 8 when it went
/// through, its time (word 9 without its comma) and its rate as word 10.
struct TransferWords {
  std::string_view direction;
  std::string_view file;
  std::string_view size;
  bool completed = false;
  std::string_view time;
  std::string_view cps;
};

/// The transfer words of a line split into `words` (slot N: word N); the views
/// are into the words.
template <typename Words>
TransferWords TransferWordsOf(const Words& words) {
  const std::string_view file = words[6], time = words[9];
  return TransferWords{words[5],          Mid(file, 2, file.size() - 2), words[7],
                       words[8] == "OK:", Mid(time, 1, time.size() - 1), words[10]};
}

/// Reads transfer lines into a link's transfers, link after link in address
/// order: a line with fewer words than the reader looks at shows the words of
/// the lines before it, across links.
struct TransferReader {
  WordChain<kWordsRead> words;
  std::string send;
  std::string recv;
  TextPool* texts = nullptr;  ///< where the transfer times are kept
};

/// Takes one transfer line of a link: a completed one ("OK:" as word 8) is tallied
/// by kind and direction and summed as mail or kept as a file row. Returns the
/// number of the line's own words.
int ReadTransferLine(TransferReader& reader, std::string_view line, LinkTransfers& transfers);

/// Hands each transfer line attributed to the address (blanks trimmed) to `take`, in log order.
template <typename Take>
void ForEachLineOf(TransferLines& lines, std::string_view address, Take&& take) {
  if (address == TrimBlanks(lines.unsettledAddress)) lines.ForEachLine(TransferLines::kUnsettled, take);
  if (std::size_t group = lines.FindGroup(address); group != TransferLines::kUnsettled) lines.ForEachLine(group, take);
}

/// Gives every link the transfer lines attributed to it, read in address order.
/// Links with the same address once trimmed share their lines: the first takes them.
/// On more than one thread runs of links are read side by side, with the
/// results of one thread.
std::vector<Link> GatherLinkTransfers(std::vector<Link> links, TransferLines& lines, const LineWords& lastSplit,
                                      const Vocabulary& vocabulary, TextPool& texts,
                                      const AnalysisThreads& parallel = {});

/// The widened transfer time: a time of 1 to 7 characters gets the front of "00:00:00"
/// that makes it 8 characters (M:SS becomes 00:0M:SS); others stay as they are.
std::string WidenTransferTime(std::string_view time);

}  // namespace quilo

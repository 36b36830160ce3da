#include "analysis/link_transfers.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <unordered_set>

#include "host/ordered_work.hpp"
#include "text/clock_text.hpp"
#include "text/dates.hpp"
#include "text/numbers.hpp"
#include "text/split.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

bool IsDayCode(std::string_view code) {
  static const char* const kDays[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
  for (const char* day : kDays) {
    if (code == day) return true;
  }
  return false;
}

// Where a completed transfer goes: the tally of its kind and direction, and
// the listing's netmail, arcmail or tics sums, or a row of its own (-1).
struct Sorting {
  int tally = kOtherIn;
  int mail = -1;
};

// ARCmail bundles carry the day of the week in their extension (MO0, FRI, SU9);
// netmail packets are .PKT and file-echo announcements .TIC.
// The name field is in upper case already.
Sorting SortTransfer(std::string_view nameField, bool received) {
  std::size_t dot = nameField.find('.');
  std::string_view extension = TrimBlanks(dot == std::string_view::npos ? nameField : Mid(nameField, dot + 2));
  std::string_view dayCode = Mid(extension, 1, 2);
  int side = received ? 0 : 1;
  if (IsDayCode(dayCode)) return {kArcmailIn + side, kArcmail};
  if (extension == "PKT") return {kNetmailIn + side, kNetmail};
  return {kOtherIn + side, extension == "TIC" ? kTics : -1};
}

// A size as a tally adds it: the number written out in plain decimal and read
// back, which keeps every whole number below 2^53 as it is.
double TallySize(double size) {
  if (std::fabs(size) < 9007199254740992.0 && size == std::floor(size)) return size;
  char text[400];
  auto result = std::to_chars(text, text + sizeof text, size, std::chars_format::fixed);
  return ReadNumber(std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
}

// The text cut to N characters or filled with blanks, in upper case when asked.
template <std::size_t N>
std::array<char, N> Cells(std::string_view text, bool upper = false) {
  std::array<char, N> cells;
  cells.fill(' ');
  for (std::size_t i = 0; i < N && i < text.size(); ++i) cells[i] = upper ? UpperCaseLetter(text[i]) : text[i];
  return cells;
}

}  // namespace

TransferLines::TransferLines(std::string dir, std::size_t limit)
    : spillDir(std::move(dir)), memoryLimit(limit), groupAddress(1), pending(1), spilledParts(1) {}

std::size_t TransferLines::GroupOf(std::string_view address) {
  const TextId id = addresses.Add(TrimBlanks(address));
  if (id >= groupOf.size()) groupOf.resize(id + 1, kUnsettled);
  std::size_t& group = groupOf[id];
  if (group == kUnsettled) {
    group = pending.size();
    groupAddress.push_back(id);
    pending.emplace_back();
    spilledParts.emplace_back();
  }
  return group;
}

std::size_t TransferLines::FindGroup(std::string_view address) const {
  const TextId id = addresses.Find(address);
  return id < groupOf.size() ? groupOf[id] : kUnsettled;
}

void TransferLines::AddLines(std::size_t group, std::string_view lines) {
  pending[group].append(lines);
  pendingBytes += lines.size();
  if (pendingBytes >= memoryLimit) Flush();
}

void TransferLines::Add(std::size_t group, std::string_view line) {
  std::string& lines = pending[group];
  lines.append(line);
  lines.append("\r\n");
  pendingBytes += line.size() + 2;
  if (pendingBytes >= memoryLimit) Flush();
}

void TransferLines::EndAdding() {
  if (!spill) return;
  spill->Close();
  spill.reset();
}

void TransferLines::Flush() {
  if (!spilled) spillFile = ScratchFile(spillDir, "quilo.lnk");
  if (!spill) spill = std::make_unique<TextWriter>(spillFile);
  spilled = true;
  for (std::size_t group = 0; group < pending.size(); ++group) {
    if (pending[group].empty()) continue;
    spill->Write(pending[group]);
    spilledParts[group].push_back(LineRange{spillSize, pending[group].size()});
    spillSize += pending[group].size();
    std::string().swap(pending[group]);
  }
  pendingBytes = 0;
}

std::string WidenTransferTime(std::string_view time) {
  static const std::string kZero = "00:00:00";
  if (time.empty() || time.size() >= kZero.size()) return std::string(time);
  return std::string(Mid(kZero, 1, kZero.size() - time.size())) + std::string(time);
}

int ReadTransferLine(TransferReader& reader, std::string_view line, LinkTransfers& transfers) {
  transfers.logged = true;
  auto& words = reader.words;
  const int count = words.Split(line);
  const TransferWords transfer = TransferWordsOf(words);
  if (!transfer.completed) return count;
  std::string time = WidenTransferTime(TrimBlanks(transfer.time));
  std::array<char, 18> nameField = Cells<18>(transfer.file, true);
  bool received = transfer.direction == reader.recv;
  Sorting sorting = SortTransfer(std::string_view(nameField.data(), nameField.size()), received);
  const double number = ReadNumber(transfer.size);
  long long& tally = transfers.tally[sorting.tally];
  tally = RoundHalfEven(static_cast<double>(tally) + TallySize(number));
  const long long size = RoundHalfEven(number);  // ReadInteger of the word
  if (sorting.mail < 0) {
    transfers.rows.push_back(FileRow{reader.texts->Add(StampTextOf(line)), reader.texts->Add(time),
                                     received ? 'i' : 'o', nameField, size,
                                     Cells<4>(transfer.cps.size() > 4 ? "9999" : transfer.cps)});
    // The report's column holds 18 characters; the site shows a longer name whole.
    if (transfer.file.size() > nameField.size()) {
      std::string whole(transfer.file);
      for (char& c : whole) c = UpperCaseLetter(c);
      transfers.rows.back().wholeName = reader.texts->Add(whole);
    }
  } else {
    MailSum& sum = transfers.mail[sorting.mail];
    sum.bytes = HeldSum(sum.bytes, size);
    sum.seconds = HeldSum(sum.seconds, ParseClock(time));
  }
  return count;
}

namespace {

// The links that read the transfer lines, in address order: an earlier link of
// the same trimmed address took them.
std::vector<std::size_t> ReadingLinks(const std::vector<Link>& links) {
  std::vector<std::size_t> reading;
  std::unordered_set<std::string> taken;
  for (std::size_t k = 0; k < links.size(); ++k) {
    if (taken.insert(std::string(TrimBlanks(links[k].address))).second) reading.push_back(k);
  }
  return reading;
}

// A run of the reading links, read on a worker thread into transfers of its own
// and texts of its own.
struct LinkRun {
  std::size_t from = 0;  ///< into the reading links
  std::size_t to = 0;
  std::vector<LinkTransfers> transfers;
  TextPool texts;
  WordChain<kWordsRead> words;  ///< what its last line left
  bool read = false;            ///< a line was read
  bool ownStart = true;         ///< its first line reads no word of the lines before it
};

// A line of all the words that a reader keeps reads none of the lines before
// it, and leaves the words that it would have left after them.
constexpr int kTransferWords = kWordsRead;

}  // namespace

std::vector<Link> GatherLinkTransfers(std::vector<Link> links, TransferLines& lines, const LineWords& lastSplit,
                                      const Vocabulary& vocabulary, TextPool& texts, const AnalysisThreads& parallel) {
  const unsigned threads = parallel.threads;
  const std::vector<std::size_t> reading = ReadingLinks(links);
  const std::string unsettled(TrimBlanks(lines.unsettledAddress));
  // The groups of a link's lines, in the order it reads them.
  auto groupsOf = [&lines, &unsettled, &links](std::size_t k) {
    const std::string_view address = TrimBlanks(links[k].address);
    std::vector<std::size_t> groups;
    if (address == unsettled) groups.push_back(TransferLines::kUnsettled);
    if (std::size_t group = lines.FindGroup(address); group != TransferLines::kUnsettled) groups.push_back(group);
    return groups;
  };
  TransferReader reader{lastSplit.words, vocabulary.word[kSend], vocabulary.word[kRecv], &texts};
  if (threads <= 1 || reading.size() < 2) {
    for (std::size_t k : reading) {
      for (std::size_t group : groupsOf(k)) {
        lines.ForEachLine(group, [&reader, &link = links[k]](std::string_view line) {
          ReadTransferLine(reader, line, link.transfers);
        });
      }
      // A window's rows are many: none is held twice for a row to come.
      links[k].transfers.rows.shrink_to_fit();
    }
    return links;
  }
  // Runs of links side by side. A run whose first line reads none of the words
  // of the lines before it reads as it would after them; any other is read again
  // after the run before it. The texts of the rows are entered in the links' order.
  lines.EndAdding();
  std::size_t next = 0;
  auto give = [&]() -> std::optional<LinkRun> {
    if (next >= reading.size()) return std::nullopt;
    LinkRun run;
    run.from = next;
    run.to = std::min(reading.size(), next + std::max<std::size_t>(parallel.runLinks, 1));
    next = run.to;
    return run;
  };
  auto work = [&](LinkRun& run) {
    std::unique_ptr<TextReader> own;
    TransferReader local{{}, vocabulary.word[kSend], vocabulary.word[kRecv], &run.texts};
    run.transfers.resize(run.to - run.from);
    for (std::size_t i = run.from; i < run.to; ++i) {
      for (std::size_t group : groupsOf(reading[i])) {
        lines.ForEachLineWith(own, group, [&](std::string_view line) {
          const int count = ReadTransferLine(local, line, run.transfers[i - run.from]);
          if (!run.read && count < kTransferWords) run.ownStart = false;
          run.read = true;
        });
      }
      run.transfers[i - run.from].rows.shrink_to_fit();
    }
    run.words = std::move(local.words);
    return std::move(run);
  };
  auto take = [&](LinkRun& run) {
    if (!run.ownStart) {
      std::unique_ptr<TextReader> own;
      for (std::size_t i = run.from; i < run.to; ++i) {
        for (std::size_t group : groupsOf(reading[i])) {
          lines.ForEachLineWith(own, group, [&reader, &link = links[reading[i]]](std::string_view line) {
            ReadTransferLine(reader, line, link.transfers);
          });
        }
      }
      return;
    }
    std::vector<TextId> idOf(run.texts.starts.size() - 1, TextPool::kAbsent);
    auto enter = [&](TextId& id) {
      TextId& known = idOf[id];
      if (known == TextPool::kAbsent) known = texts.Add(run.texts[id]);
      id = known;
    };
    for (std::size_t i = run.from; i < run.to; ++i) {
      LinkTransfers& transfers = links[reading[i]].transfers;
      transfers = std::move(run.transfers[i - run.from]);
      for (FileRow& row : transfers.rows) {
        enter(row.day);
        enter(row.time);
        if (row.wholeName != TextPool::kAbsent) enter(row.wholeName);
      }
    }
    if (run.read) reader.words = std::move(run.words);
  };
  WorkInOrder(threads - 1, std::size_t{threads} + 1, give, work, take);
  return links;
}

}  // namespace quilo

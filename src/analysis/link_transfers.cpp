#include "analysis/link_transfers.hpp"

#include <charconv>
#include <cmath>
#include <unordered_set>

#include "text/clock_text.hpp"
#include "text/numbers.hpp"
#include "text/split.hpp"
#include "text/strings.hpp"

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
Sorting SortTransfer(std::string_view nameField, bool received) {
  std::size_t dot = nameField.find('.');
  std::string extension(
      TrimBlanks(UpperCaseText(dot == std::string_view::npos ? nameField : nameField.substr(dot + 1))));
  std::string_view dayCode = std::string_view(extension).substr(0, 2);
  int side = received ? 0 : 1;
  if (IsDayCode(dayCode)) return {kArcmailIn + side, kArcmail};
  if (extension == "PKT") return {kNetmailIn + side, kNetmail};
  return {kOtherIn + side, extension == "TIC" ? kTics : -1};
}

std::string_view WithoutEnds(std::string_view text, std::size_t front, std::size_t back) {
  return text.size() >= front + back ? text.substr(front, text.size() - front - back) : std::string_view{};
}

// A size as a tally adds it: the number written out in plain decimal and read
// back, which keeps every whole number below 2^53 as it is.
double TallySize(double size) {
  if (std::fabs(size) < 9007199254740992.0 && size == std::floor(size)) return size;
  char text[400];
  auto result = std::to_chars(text, text + sizeof text, size, std::chars_format::fixed);
  return ReadNumber(std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
}

template <std::size_t N>
std::array<char, N> Cells(std::string_view text) {
  std::array<char, N> cells;
  std::string fitted = FitColumn(text, N);
  std::copy(fitted.begin(), fitted.end(), cells.begin());
  return cells;
}

}  // namespace

TransferLines::TransferLines(std::string spillFileName, std::size_t limit)
    : spillFile(std::move(spillFileName)), memoryLimit(limit), pending(1), spilledParts(1) {}

std::size_t TransferLines::GroupOf(std::string_view address) {
  auto [found, added] = groups.try_emplace(std::string(TrimBlanks(address)), pending.size());
  if (added) {
    pending.emplace_back();
    spilledParts.emplace_back();
  }
  return found->second;
}

void TransferLines::Add(std::size_t group, std::string_view line) {
  std::string& lines = pending[group];
  lines.append(line);
  lines.append("\r\n");
  pendingBytes += line.size() + 2;
  if (pendingBytes >= memoryLimit) Flush();
}

void TransferLines::Flush() {
  if (!spill) spill = std::make_unique<TextWriter>(spillFile, spilled ? TextWriter::Mode::kAppend : TextWriter::Mode::kCreate);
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

std::vector<std::string> TransferLines::Lines(std::size_t group) {
  std::vector<std::string> lines;
  std::string line;
  if (!spilledParts[group].empty()) {
    if (spill) {
      spill->Close();
      spill.reset();
    }
    TextReader file(spillFile);
    for (const LineRange& part : spilledParts[group]) {
      file.Seek(part.offset);
      while (file.Offset() < part.offset + part.length && file.ReadLine(line)) lines.push_back(line);
    }
  }
  std::string_view rest = pending[group];
  while (!rest.empty()) {
    std::size_t end = rest.find("\r\n");
    lines.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end + 2);
  }
  return lines;
}

std::string WidenTransferTime(std::string_view time) {
  static const std::string kZero = "00:00:00";
  if (time.empty() || time.size() >= kZero.size()) return std::string(time);
  return kZero.substr(0, kZero.size() - time.size()) + std::string(time);
}

void ReadTransferLine(TransferReader& reader, std::string_view line, LinkTransfers& transfers) {
  transfers.logged = true;
  TextList& words = reader.words;
  SplitText(line, ' ', words);
  if (words[8] != "OK:") return;
  std::string time = WidenTransferTime(TrimBlanks(WithoutEnds(words[9], 0, 1)));
  std::string nameField = FitColumn(UpperCaseText(WithoutEnds(words[6], 1, 1)), 18);
  bool received = words[5] == reader.recv;
  Sorting sorting = SortTransfer(nameField, received);
  long long& tally = transfers.tally[sorting.tally];
  tally = RoundHalfEven(static_cast<double>(tally) + TallySize(ReadNumber(words[7])));
  long long size = ReadInteger(words[7]);
  if (sorting.mail < 0) {
    transfers.rows.push_back(FileRow{reader.texts->Add(time), received ? 'i' : 'o', Cells<18>(nameField), size,
                                     Cells<4>(words[10].size() > 4 ? "9999" : std::string_view(words[10]))});
  } else {
    MailSum& sum = transfers.mail[sorting.mail];
    sum.bytes = HeldSum(sum.bytes, size);
    sum.seconds += ParseClock(time);
  }
}

std::vector<std::string> LinesOfAddress(TransferLines& lines, std::string_view address) {
  std::vector<std::string> found;
  if (address == TrimBlanks(lines.unsettledAddress)) found = lines.Lines(TransferLines::kUnsettled);
  if (auto group = lines.groups.find(std::string(address)); group != lines.groups.end()) {
    std::vector<std::string> more = lines.Lines(group->second);
    found.insert(found.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  }
  return found;
}

std::vector<Link> GatherLinkTransfers(std::vector<Link> links, TransferLines& lines, const LineWords& lastSplit,
                                      const Vocabulary& vocabulary, TextPool& texts) {
  TransferReader reader{lastSplit.words, vocabulary.word[kSend], vocabulary.word[kRecv], &texts};
  std::unordered_set<std::string> taken;
  for (Link& link : links) {
    std::string address(TrimBlanks(link.address));
    if (!taken.insert(address).second) continue;  // an earlier link of the same trimmed address took them
    for (const std::string& line : LinesOfAddress(lines, address)) ReadTransferLine(reader, line, link.transfers);
  }
  return links;
}

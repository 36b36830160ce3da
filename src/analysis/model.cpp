/*
 * Keeps a window's texts and calls in compact form and finds its lines and days again by file
 * offset. The pool stores each distinct text or set of remote texts once and hands out its id,
 * found through hash tables probed slot by slot; entries are not removed, so an id stays valid
 * while the pool grows. Calls lie in blocks, which lets one list take over another's without
 * copying call by call.
 */
#include "analysis/model.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "host/files.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

// A hash of the bytes taken eight at a time, folded to 32 bits; never 0, which
// marks a free slot's hash.
std::uint32_t HashOf(std::string_view text) {
  // The length is mixed in because the tail is padded with zeros: "a" and "a" followed by a zero
  // byte would otherwise hash alike.
  std::uint64_t hash = 0x9E3779B97F4A7C15ULL ^ text.size();
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, text.data() + i, 8);
    hash = (hash ^ chunk) * 0xBF58476D1CE4E5B9ULL;
    // Multiplying carries bits only upwards, while the tables index by the low bits, so the high
    // ones are folded down.
    hash ^= hash >> 31;
  }
  // The last 0 to 7 bytes, first byte lowest: "abc" gives 0x636261.
  std::uint64_t rest = 0;
  for (std::size_t j = i; j < text.size(); ++j)
    rest |= std::uint64_t{static_cast<unsigned char>(text[j])} << (8 * (j - i));
  hash = (hash ^ rest) * 0x94D049BB133111EBULL;
  hash ^= hash >> 29;
  auto folded = static_cast<std::uint32_t>(hash ^ (hash >> 32));
  return folded == 0 ? 1 : folded;
}

// A hash of a call's remote texts, never 0.
std::uint32_t HashOf(const RemoteTexts& remote) {
  std::uint64_t hash = 0x9E3779B97F4A7C15ULL;
  for (TextId id : {remote.sysop, remote.phone, remote.protocol, remote.mailer, remote.station}) {
    hash = (hash ^ id) * 0xBF58476D1CE4E5B9ULL;
    hash ^= hash >> 31;
  }
  auto folded = static_cast<std::uint32_t>(hash ^ (hash >> 32));
  return folded == 0 ? 1 : folded;
}

}  // namespace

// Text id runs from starts[id] to starts[id + 1], so the two zeros make id 0 the empty text. Table
// sizes must be powers of two, since a mask picks the slot.
TextPool::TextPool() : starts{0, 0}, slots(1024), remotes(1), remoteSlots(64) {}

TextId TextPool::AddRemote(const RemoteTexts& remote) {
  // Id 0 marks a free slot, so the empty record must never enter the table.
  if (remote == RemoteTexts{}) return 0;
  std::uint32_t hash = HashOf(remote);
  std::size_t mask = remoteSlots.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = remoteSlots[at];
    if (slot.id == 0) {
      TextId id = static_cast<TextId>(remotes.size());
      remotes.push_back(remote);
      slot = Slot{id, hash};
      // Growing replaces the table and leaves slot dangling, so it comes after the slot is filled.
      if (2 * remotes.size() > remoteSlots.size()) Grow(remoteSlots);
      return id;
    }
    if (slot.hash == hash && remotes[slot.id] == remote) return slot.id;
  }
}

TextId TextPool::Add(std::string_view text) {
  if (text.empty()) return 0;
  std::uint32_t hash = HashOf(text);
  std::size_t mask = slots.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = slots[at];
    if (slot.id == 0) {
      TextId id = static_cast<TextId>(starts.size() - 1);
      bytes.append(text);
      starts.push_back(bytes.size());
      slot = Slot{id, hash};
      // At least half the slots stay free, which ends every probe. With 1024 slots, the text given
      // id 512 doubles the table.
      if (2 * (starts.size() - 1) > slots.size()) Grow(slots);
      return id;
    }
    if (slot.hash == hash && (*this)[slot.id] == text) return slot.id;
  }
}

TextId TextPool::Find(std::string_view text) const {
  if (text.empty()) return 0;
  std::uint32_t hash = HashOf(text);
  std::size_t mask = slots.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots[at];
    // Add would have used this free slot, so the text cannot stand further on.
    if (slot.id == 0) return kAbsent;
    if (slot.hash == hash && (*this)[slot.id] == text) return slot.id;
  }
}

// Places the entries again by their stored hashes, without reading the texts: hash 1030 moves from
// slot 6 of 1024 to slot 1030 of 2048. The entries are distinct, so none are compared.
void TextPool::Grow(std::vector<Slot>& index) {
  std::vector<Slot> old(index.size() * 2);
  old.swap(index);
  std::size_t mask = index.size() - 1;
  for (const Slot& slot : old) {
    if (slot.id == 0) continue;
    std::size_t at = slot.hash & mask;
    while (index[at].id != 0) at = (at + 1) & mask;
    index[at] = slot;
  }
}

// The result views either the line or masked, so it lasts only until either changes.
std::string_view AnalysedLine(std::string_view line, std::string& masked) {
  if (!HoldsControlBytes(line)) return line;
  masked = MaskControlBytes(line);
  return masked;
}

bool WindowLineReader::Next(std::string_view& line) {
  if (!file_.NextLine(line)) return false;
  line = AnalysedLine(line, masked_);
  return true;
}

std::vector<std::string> ReadCallLines(const WindowModel& model, const Call& call, CallLineForm form) {
  if (!model.windowCopied) throw std::logic_error("the window's lines were read without their copy");
  std::vector<std::string> lines;
  TextReader file(model.windowFile);
  file.Seek(call.offset);
  std::string_view line;
  std::string masked;
  // The offset is tested before each read, so a call of length 0 reads no line.
  while (file.Offset() < call.offset + call.length && file.NextLine(line)) {
    lines.emplace_back(form == CallLineForm::kAnalysed ? AnalysedLine(line, masked) : line);
  }
  if (call.closed) lines.emplace_back();
  return lines;
}

// A window holds a record for each of its calls.
static_assert(sizeof(Call) <= 64, "a call's record grows the memory of every window");

void Calls::push_back(const Call& call) {
  // Fullness is judged by capacity, not kBlock: a block shrunk by Trim or Append is not regrown,
  // which would move its calls.
  if (blocks_.empty() || blocks_.back().size() == blocks_.back().capacity()) {
    if (!blocks_.empty() && blocks_.back().size() != kBlock) even_ = false;
    firsts_.push_back(size_);
    blocks_.emplace_back().reserve(kBlock);
  }
  blocks_.back().push_back(call);
  ++size_;
}

const Call& Calls::operator[](std::size_t i) const {
  // Division works only while every block but the last holds kBlock calls.
  if (even_) return blocks_[i / kBlock][i % kBlock];
  // The last block that starts at or before i: with starts 0, 100 and 250, call 120 is slot 20 of
  // block 1.
  const std::size_t block =
      static_cast<std::size_t>(std::upper_bound(firsts_.begin(), firsts_.end(), i) - firsts_.begin()) - 1;
  return blocks_[block][i - firsts_[block]];
}

void Calls::clear() { *this = Calls(); }

void Calls::Trim() {
  if (!blocks_.empty()) blocks_.back().shrink_to_fit();
}

void Calls::Append(Calls&& other) {
  for (std::vector<Call>& block : other.blocks_) {
    // A short block is harmless at the end, but not once another follows it.
    if (!blocks_.empty() && blocks_.back().size() != kBlock) even_ = false;
    // The block stays as it is: the calls that follow start a block of their own.
    if (block.size() < block.capacity()) block.shrink_to_fit();
    firsts_.push_back(size_);
    size_ += block.size();
    blocks_.push_back(std::move(block));
  }
  // Leaves the other list empty instead of holding moved-out blocks with their old count.
  other.clear();
}

void FailedCallCounts::Add(const FailedCallCounts& counts) {
  dials += counts.dials;
  busy += counts.busy;
  noAnswer += counts.noAnswer;
  noCarrier += counts.noCarrier;
  noDialTone += counts.noDialTone;
  other += counts.other;
  aborted += counts.aborted;
}

std::optional<long long> DayAt(const WindowDates& dates, std::uint64_t offset) {
  // The runs must be sorted by offset, each lasting until the next starts: with runs at 0 and 500,
  // offset 499 is in the first and 500 in the second. An offset before the first run has no day.
  auto after = std::upper_bound(dates.begin(), dates.end(), offset,
                                [](std::uint64_t at, const auto& run) { return at < run.first; });
  if (after == dates.begin()) return std::nullopt;
  return std::prev(after)->second;
}

// The qualifier is needed because the member's name hides the free function.
std::optional<long long> WindowModel::DayAt(std::uint64_t offset) const { return quilo::DayAt(dates, offset); }

}  // namespace quilo

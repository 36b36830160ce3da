#include "analysis/model.hpp"

#include "host/files.hpp"

namespace {

// FNV-1a over the bytes, folded to 32 bits; never 0, which marks a free slot's hash.
std::uint32_t HashOf(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ULL;
  auto folded = static_cast<std::uint32_t>(hash ^ (hash >> 32));
  return folded == 0 ? 1 : folded;
}

}  // namespace

TextPool::TextPool() : starts{0, 0}, slots(1024, 0), hashes(1024, 0) {}

TextId TextPool::Add(std::string_view text) {
  if (text.empty()) return 0;
  std::uint32_t hash = HashOf(text);
  std::size_t mask = slots.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    if (slots[at] == 0) {
      TextId id = static_cast<TextId>(starts.size() - 1);
      bytes.append(text);
      starts.push_back(bytes.size());
      slots[at] = id;
      hashes[at] = hash;
      if (2 * (starts.size() - 1) > slots.size()) Grow();
      return id;
    }
    if (hashes[at] == hash && (*this)[slots[at]] == text) return slots[at];
  }
}

void TextPool::Grow() {
  std::vector<TextId> oldSlots(slots.size() * 2, 0);
  std::vector<std::uint32_t> oldHashes(hashes.size() * 2, 0);
  oldSlots.swap(slots);
  oldHashes.swap(hashes);
  std::size_t mask = slots.size() - 1;
  for (std::size_t i = 0; i < oldSlots.size(); ++i) {
    if (oldSlots[i] == 0) continue;
    std::size_t at = oldHashes[i] & mask;
    while (slots[at] != 0) at = (at + 1) & mask;
    slots[at] = oldSlots[i];
    hashes[at] = oldHashes[i];
  }
}

std::vector<std::string> ReadCallLines(const WindowModel& model, const Call& call) {
  std::vector<std::string> lines;
  TextReader file(model.windowFile);
  file.Seek(call.lines.offset);
  std::string line;
  while (file.Offset() < call.lines.offset + call.lines.length && file.ReadLine(line)) lines.push_back(line);
  if (call.closed) lines.emplace_back();
  return lines;
}

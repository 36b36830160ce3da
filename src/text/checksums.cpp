/*
 * Sums up bytes in two ways, a CRC-32 through zlib and a 64-bit digest, each carried on from a
 * running value. Where the pieces are cut does not matter to Crc32, but changes a Fingerprint.
 */
#include "text/checksums.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace quilo {

std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc) {
  uLong sum = crc;
  // zlib takes at most a uInt of bytes at a time.
  constexpr std::size_t kMostAtOnce = std::size_t{1} << 30;
  for (std::size_t at = 0; at < bytes.size(); at += kMostAtOnce) {
    const std::size_t size = std::min(kMostAtOnce, bytes.size() - at);
    sum = crc32(sum, reinterpret_cast<const Bytef*>(bytes.data() + at), static_cast<uInt>(size));
  }
  return static_cast<std::uint32_t>(sum);
}

namespace {

std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) {
  hash ^= word + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
  hash *= 0xff51afd7ed558ccdULL;
  return hash ^ (hash >> 32);
}

}  // namespace

void Fingerprint::Add(std::string_view text) {
  std::uint64_t hash = Mix(value, text.size());
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word = 0;
    // Copying reads a word at any alignment, in the machine's own byte order.
    std::memcpy(&word, text.data() + i, 8);
    hash = Mix(hash, word);
  }
  // The last 0 to 7 bytes, filled up with zeros; the length mixed in first tells them from real
  // zero bytes.
  std::uint64_t rest = 0;
  if (i < text.size()) std::memcpy(&rest, text.data() + i, text.size() - i);
  value = Mix(hash, rest);
}

void Fingerprint::Add(long long number) { value = Mix(value, static_cast<std::uint64_t>(number)); }

}  // namespace quilo

#pragma once

#include <cstdint>
#include <string_view>

namespace quilo {

/// The CRC-32 of the bytes as ZIP and zlib reckon it, carried on from `crc`, the
/// CRC-32 of the bytes before them (0 for none): a file's is that of its pieces in turn.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0);

/// A 64-bit digest of texts and numbers added one after the other, for telling
/// whether what a file is made of changed since it was made (not a defence
/// against a chosen collision). A text's length goes in with it, so that
/// "ab" + "c" and "a" + "bc" differ.
struct Fingerprint {
  std::uint64_t value = 0x9e3779b97f4a7c15ULL;
  void Add(std::string_view text);
  void Add(long long number);
};

}  // namespace quilo

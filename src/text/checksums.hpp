#pragma once

#include <cstdint>
#include <string_view>

namespace quilo {

/// The CRC-32 of the bytes as ZIP and zlib reckon it, carried on from `crc`, the
/// CRC-32 of the bytes before them (0 for none): a file's is that of its pieces in turn.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0);

}  // namespace quilo

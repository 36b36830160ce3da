#include "text/checksums.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstddef>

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

}  // namespace quilo

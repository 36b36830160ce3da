#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilo {

/// One file stored in an archive, as far as its listing tells.
struct ArchiveEntry {
  std::string name;                   ///< the stored path
  std::optional<std::uint64_t> size;  ///< its original size, when listed
  std::optional<std::uint32_t> crc;   ///< its CRC-32, when listed
};

/// The entries of a ZIP archive from its central directory; nothing when the
/// file cannot be read as a ZIP archive, and then why in `reason` when it is given.
std::optional<std::vector<ArchiveEntry>> ListZipArchive(std::string_view archive, std::string* reason = nullptr);

}  // namespace quilo

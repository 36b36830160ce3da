/*
 * Lists a ZIP archive through libzip, all or nothing: one entry that cannot be read or has no name
 * drops the whole list.
 */
#include "host/archive_listing.hpp"

#include <zip.h>

#include "host/files.hpp"

namespace quilo {

std::optional<std::vector<ArchiveEntry>> ListZipArchive(std::string_view archive, std::string* reason) {
  int error = 0;
  zip_t* zip = zip_open(HostName(archive).c_str(), ZIP_RDONLY, &error);
  if (zip == nullptr) {
    if (reason != nullptr) {
      zip_error_t why;
      zip_error_init_with_code(&why, error);
      *reason = zip_error_strerror(&why);
      // Frees the text that zip_error_strerror returned, so the copy into the reason comes first.
      zip_error_fini(&why);
    }
    return std::nullopt;
  }
  std::vector<ArchiveEntry> entries;
  zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t info;
    zip_stat_init(&info);
    // ZIP_FL_ENC_RAW gives the name's bytes as stored, not converted to UTF-8.
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &info) != 0 ||
        (info.valid & ZIP_STAT_NAME) == 0) {
      if (reason != nullptr) *reason = zip_strerror(zip);
      zip_discard(zip);
      return std::nullopt;
    }
    ArchiveEntry entry{info.name, std::nullopt, std::nullopt};
    if ((info.valid & ZIP_STAT_SIZE) != 0) entry.size = info.size;
    if ((info.valid & ZIP_STAT_CRC) != 0) entry.crc = info.crc;
    entries.push_back(std::move(entry));
  }
  // Closes the archive without writing; the entries hold their own copies of the names.
  zip_discard(zip);
  return entries;
}

}  // namespace quilo

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/archive_listing.hpp"
#include "host/log_file.hpp"
#include "settings/settings.hpp"

namespace quilo {

/// One archiver: its program names in the order tried, the words that store and
/// remove a file, the words that list an archive, and its default extension.
struct Archiver {
  std::string kind;  ///< RAR, ARJ, HA or ZIP
  std::vector<std::string> programs;
  std::vector<std::string> words;
  std::vector<std::string> listWords;
  std::string extension;
};

/// What an archive held when it was listed, or why it could not be listed, with
/// the file as it stood then: the listing holds for as long as the file is unchanged.
struct ArchiveListing {
  std::string archive;                               ///< the name listed, as the archiver uses it
  std::optional<FileVersion> version;                ///< the file when listed; nothing when there was none
  std::optional<std::vector<ArchiveEntry>> entries;  ///< nothing when it could not be listed
  std::string why;                                   ///< why not, when there are no entries
};

/// The archiver of the kind, if it is one.
std::optional<Archiver> ArchiverOf(ArchiverKind arc);

/// The entries an archiver's listing shows: `arj l` gives names and sizes in
/// the table between its rulers, `rar lb` one name a line; any other listing is
/// read as blank-separated words, each of which may be a name.
std::vector<ArchiveEntry> EntriesOfListing(std::string_view kind, std::string_view listing);

/// The last component of a stored path, in upper case: how names are compared.
std::string StoredName(std::string_view path);

/// The free name of the same day for a dated file whose name the archive holds:
/// "yyyymmdd.l01", ".l02", …; `taken` holds the names in use (StoredName form).
/// Nothing when all 99 are taken.
std::optional<std::string> FreeDatedName(std::string_view datedName, const std::vector<std::string>& taken);

}  // namespace quilo

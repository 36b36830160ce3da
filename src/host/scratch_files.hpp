#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Files of the log's maintenance in the TEMP directory. Directories are given as
// DOS-style prefixes of names: empty for the current one, else ending in "\".

/// Creates a new empty file "quilo" + a part unique to this run + `suffix` in the
/// directory, failing rather than opening one that exists; gives its name.
std::string CreateUniqueFile(std::string_view dir, std::string_view suffix);

/// Creates a new empty file of the name, failing when one exists.
void CreateNewFile(std::string_view name);

/// Creates a new empty directory of a name unique to this run in the directory; gives its name.
std::string CreateUniqueDirectory(std::string_view dir);

/// Removes an empty directory.
void RemoveDirectory(std::string_view name);

/// The names (directory included) of the regular files in the directory whose own name
/// begins with `prefix` and ends with `suffix`, ignoring case, sorted.
std::vector<std::string> FilesNamed(std::string_view dir, std::string_view prefix, std::string_view suffix);

/// Puts `bytes` in the file under its name in one step (a complete new file is
/// renamed over it) and makes both the file and the name durable.
void WriteFileDurably(std::string_view name, std::string_view bytes);

/// Appends the bytes of the file `from` to the file `to` and forces them to the disk.
void AppendFileDurably(std::string_view from, std::string_view to);

/// Renames within a directory without replacing: throws HostError when `to` exists.
void RenameDurably(std::string_view from, std::string_view to);

/// The CRC-32 (as ZIP stores it) and size of a file's bytes.
struct FileDigest {
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
};
FileDigest DigestOf(std::string_view name);

/// Makes `to` a second name of the file `from` (a copy where the filesystem has
/// no hard links), failing when `to` exists.
void LinkFile(std::string_view from, std::string_view to);

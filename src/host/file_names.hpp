#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quilo {

// The names of files as the host resolves them. Every name given here is a DOS-style name:
// "\" and "/" both separate directories, and a name that matches no entry
// exactly refers to the entry that matches it case-insensitively.

/// The POSIX path that a DOS-style name refers to (existing entries matched case-insensitively).
std::string HostName(std::string_view dosName);

/// The directory part of a DOS-style name, up to and with its last "\" or "/";
/// empty for a name in the current directory. What follows it begins every name
/// made from a prefix such as TEMP ("tmp\q" makes "tmp\qquilo.tmp").
std::string_view DirectoryPartOf(std::string_view name);

/// Where a name leads as the run opens it ("\\" a separator, entries matched
/// without regard to case, a symbolic link followed to the file it names).
struct FilePlace {
  bool exists = false;   ///< the name leads to an entry of any kind
  bool regular = false;  ///< that entry is a regular file
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  /// For a name that leads nowhere yet: the absolute path the file will have,
  /// the part that does not exist in small letters, as it will be found.
  std::string path;
};
FilePlace PlaceOf(std::string_view dosName);

/// The absolute path that a name leads to as the run opens it, symbolic links
/// followed, for a name not there yet as PlaceOf plans it.
std::string WholePathOf(std::string_view dosName);

/// True when two places are one file: the same regular file, or the same path to be created.
bool SameFile(const FilePlace& a, const FilePlace& b);

/// True when a directory search for the name or wildcard pattern finds a regular file.
bool FileExists(std::string_view pattern);

/// True when the name refers to an entry of any kind: a file, a directory, a FIFO.
bool NameExists(std::string_view name);

/// Why the name cannot be read as a file ("no such file", "it is a directory", …);
/// empty when it is a regular file that can be opened for reading.
std::string UnreadableReason(std::string_view name);

/// Deletes a file; throws HostError when it cannot.
void RemoveFile(std::string_view name);

/// Deletes a file when it is there; true when one was deleted.
bool RemoveFileIfPresent(std::string_view name);

/// Renames a file, replacing the target; throws HostError when it cannot.
void RenameFile(std::string_view from, std::string_view to);

/// The POSIX path of a DOS-style name with only its directories resolved and its
/// last component as written, for an operation that tries the exact entry before
/// one that matches it without regard to case.
std::string ExactHostName(std::string_view dosName);

/// The file that a write to the path reaches: symbolic links of the last
/// component followed to the entry that they name, which need not exist yet.
std::string LinkTarget(std::string path);

}  // namespace quilo

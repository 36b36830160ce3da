#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilo {

// The run's working files in the TEMP directory: scratch files of its own, files
// of names unique to the run, and the durable writes and renames by which the
// log's maintenance hands its lines over. Directories are given as
// DOS-style prefixes of names, as TEMP is: its directory part up to the last "\"
// or "/" (none for the current directory), then the first letters of every name
// made in it (none for a TEMP that ends in "\"; "." for a lone ".").

/// A scratch file of the run's own that no name leads to: it is made under a name
/// unique to the run, exclusively and never through a link, and that name is
/// removed at once, so that no other run or user of a shared TEMP can reach it and
/// nothing of it stays behind however the run ends. Copies share the one file,
/// which goes with the last of them; TextReader and TextWriter take it by itself.
class ScratchFile {
 public:
  ScratchFile() = default;
  /// Makes one with the prefix `dir`; `role` ("quilo.tmp") after the prefix names it
  /// in messages, and its extension ends the unique name.
  ScratchFile(std::string_view dir, std::string_view role);
  /// TEMP + the role: the name that messages give it.
  const std::string& Name() const { return name_; }
  /// Open for reading and writing; -1 for one made by the default constructor.
  int Descriptor() const { return fd_ ? *fd_ : -1; }

 private:
  std::string name_;
  std::shared_ptr<const int> fd_;
};

/// Creates a new empty file "quilo" + hex digits unique to this run + `suffix`
/// with the prefix, failing rather than opening one that exists or following a
/// link; gives its name.
std::string CreateUniqueFile(std::string_view dir, std::string_view suffix);

/// True when `own`, a name without the prefix it was made with, has the form that
/// CreateUniqueFile gives with the suffix: "quilo", hex digits in small letters, `suffix`.
bool IsUniqueName(std::string_view own, std::string_view suffix);

/// True when the name is that of a regular file itself, not of a link to one.
bool IsPlainFile(std::string_view name);

/// Creates a new empty file of the name, failing when one exists (a link included).
void CreateNewFile(std::string_view name);

/// Creates a new empty directory of a name unique to this run in the directory; gives its name.
std::string CreateUniqueDirectory(std::string_view dir);

/// Removes an empty directory.
void RemoveDirectory(std::string_view name);

/// Lists the directory: the names (directory included) of the regular files made with the prefix `dir`
/// whose name after it begins with `prefix` and ends with `suffix`, ignoring case, sorted.
std::vector<std::string> ListDirectory(std::string_view dir, std::string_view prefix, std::string_view suffix);

/// Puts `bytes` in the file under its name in one step (a complete new file, the
/// name + ".new", is renamed over it) and makes both the file and the name durable.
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

}  // namespace quilo

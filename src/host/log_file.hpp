#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/text_reader.hpp"

namespace quilo {

/// Which file a name stands for: the same device and inode is the same file.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

/// The file that a DOS-style name refers to now (a symbolic link followed), if any.
std::optional<FileIdentity> IdentityOf(std::string_view name);

/// A file as it stands: which file, its size and the times of its last change.
/// Any writing to it, or a new file under its name, gives another version.
struct FileVersion {
  FileIdentity identity;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  ///< nanoseconds since 1970 of the last change of its bytes
  std::int64_t changed = 0;   ///< nanoseconds since 1970 of the last change of its bytes or its entry
  friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

/// The version of the file that a DOS-style name refers to now (a symbolic link followed), if any.
std::optional<FileVersion> VersionOf(std::string_view name);

/// The absolute path of the file a DOS-style name refers to, symbolic links
/// resolved, so that a run in another directory finds the same file; the name as
/// it is when there is none.
std::string AbsolutePathOf(std::string_view name);

/// A plain file found beside another one.
struct FileBeside {
  std::string path;  ///< its absolute path
  FileIdentity identity;
  std::uint64_t size = 0;
};

/// The regular files (not symbolic links) in the directory of the absolute path
/// whose names begin with its last component and then "." or "-", as a log's
/// rotated copies are named (fido.log.1, fido.log-20260321), sorted by name.
std::vector<FileBeside> RotatedFilesBeside(const std::string& path);

/// The log opened once for its maintenance: its lines are read as they stand,
/// line ends included, and the same open file serves the later copies of what
/// the mailer appends, whatever happens to the name meanwhile.
class LogReader {
 public:
  /// Opens a regular file; throws HostError for anything else or when it cannot.
  explicit LogReader(std::string_view name);

  /// The next complete line with its own line end (LF or CR LF); false when
  /// nothing but an unfinished line (bytes without a line end) is left.
  bool ReadLine(std::string& line);
  /// The same as a view into the reader's buffer that holds until the next call.
  bool NextLine(std::string_view& line) { return lines_.NextWholeLine(line); }
  /// The `length` bytes from `offset` on (fewer at the end of the file), apart from the lines.
  std::string ReadAt(std::uint64_t offset, std::size_t length) { return lines_.ReadAt(offset, length); }
  /// Bytes of the file taken by the complete lines read so far.
  std::uint64_t Offset() const { return lines_.Offset(); }
  FileIdentity Identity() const { return identity_; }
  int Descriptor() const { return lines_.Descriptor(); }
  const std::string& Name() const { return lines_.Name(); }

 private:
  TextReader lines_;
  FileIdentity identity_;
};

}  // namespace quilo

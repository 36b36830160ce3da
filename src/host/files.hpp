#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The file services of the host. Every name given here is a DOS-style name:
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

class ScratchFile;

/// Reads a text file line by line: a line ends at LF, a CR before it is dropped,
/// a last line without a line end is still a line, and a single Ctrl-Z that is
/// the very last byte of the file is ignored.
class TextReader {
 public:
  explicit TextReader(std::string_view name);
  /// Reads the scratch file from its start, whatever else reads or writes it.
  explicit TextReader(const ScratchFile& file);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  /// The next line without its line end; false at the end of the file.
  bool ReadLine(std::string& line);
  /// The next line without its line end, as a view into the reader's buffer that
  /// holds until the next call; false at the end of the file.
  bool NextLine(std::string_view& line);
  /// The next lines as one block, a view into the buffer that holds until the
  /// next call: whole lines, each with its LF (and a CR before it), except that
  /// the file's last line may lack the LF (a final Ctrl-Z is dropped then).
  /// False at the end of the file.
  bool NextBlock(std::string_view& block);
  /// Bytes of the file consumed by the lines read so far.
  std::uint64_t Offset() const { return consumed_; }
  /// Goes on reading from the byte offset, for a reader that revisits lines it has indexed.
  void Seek(std::uint64_t offset);
  /// The `length` bytes from `offset` on (fewer at the end of the file), read at
  /// once and apart from the lines: for a reader that takes a file in parts.
  std::string ReadAt(std::uint64_t offset, std::size_t length);
  const std::string& Name() const { return name_; }

 private:
  bool Fill();
  /// What the buffer holds after the last line end, a final Ctrl-Z dropped; false when nothing.
  bool TakeRest(std::string_view& rest);

  /// Sizes the buffer for the open file, which must be a regular one.
  void Prepare();

  std::string name_;
  int fd_ = -1;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  std::uint64_t consumed_ = 0;
  std::uint64_t position_ = 0;  ///< where the next read of the file starts
};

/// Writes a text file whose every line ends with CR LF, through a large buffer.
class TextWriter {
 public:
  enum class Mode {
    /// A file that readers may have open (a report, the joined report, the web
    /// page): written under a new name in the directory of the file it replaces
    /// (a symbolic link is followed and stays a link) and renamed into its place
    /// by Close, so that a reader sees the old file or the new one, whole. A
    /// writer that is not closed (a full disk, a failed run) removes the new file
    /// and leaves the old one. The new file keeps an existing file's permission
    /// bits, and its owner and group as far as the user may give them; a file
    /// that the user may not write is refused as before. A name that stands for
    /// something other than a regular file (a device, a FIFO) is written in place.
    kReplace,
    /// A working file of the run's own: created, or cut to nothing, in place.
    kCreate,
    /// Appended to, and created when missing; never through a symbolic link (a working file of the run's own).
    kAppend,
  };
  explicit TextWriter(std::string_view name, Mode mode = Mode::kReplace);
  /// Adds to the end of the scratch file.
  explicit TextWriter(const ScratchFile& file);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  /// Writes the line followed by CR LF.
  void WriteLine(std::string_view line);
  /// Writes the bytes as they are.
  void Write(std::string_view bytes);
  /// Flushes the buffer and forces the file's data to the disk.
  void Sync();
  /// Flushes and closes (and puts a replacing file in its place); a failure throws HostError.
  void Close();
  const std::string& Name() const { return name_; }

 private:
  void Flush();
  void WriteOut(std::string_view bytes);
  /// Opens the new file that is to take the place of `target`; false when the
  /// target is no regular file and is to be written in place.
  bool OpenBeside(const std::string& target);

  std::string name_;
  int fd_ = -1;
  std::string buffer_;
  std::string fresh_;   ///< the new file while it is written, when it replaces `target_`
  std::string target_;
};

/// The whole content of a file as bytes.
std::string ReadWholeFile(std::string_view name);

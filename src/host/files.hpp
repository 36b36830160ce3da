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

/// Reads a text file line by line: a line ends at LF, a CR before it is dropped,
/// a last line without a line end is still a line, and a single Ctrl-Z that is
/// the very last byte of the file is ignored.
class TextReader {
 public:
  explicit TextReader(std::string_view name);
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

  std::string name_;
  int fd_ = -1;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  std::uint64_t consumed_ = 0;
};

/// Writes a text file whose every line ends with CR LF, through a large buffer.
class TextWriter {
 public:
  enum class Mode { kCreate, kAppend };
  explicit TextWriter(std::string_view name, Mode mode = Mode::kCreate);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  /// Writes the line followed by CR LF.
  void WriteLine(std::string_view line);
  /// Writes the bytes as they are.
  void Write(std::string_view bytes);
  /// Flushes the buffer and forces the file's data to the disk.
  void Sync();
  /// Flushes and closes; a failure throws HostError.
  void Close();
  const std::string& Name() const { return name_; }

 private:
  void Flush();
  void WriteOut(std::string_view bytes);

  std::string name_;
  int fd_ = -1;
  std::string buffer_;
};

/// The whole content of a file as bytes.
std::string ReadWholeFile(std::string_view name);

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quilo {

class ScratchFile;

/// Reads a text file line by line: a line ends at LF, a CR before it is dropped,
/// a last line without a line end is still a line, and a single Ctrl-Z that is
/// the very last byte of the file is ignored.
class TextReader {
 public:
  explicit TextReader(std::string_view name);
  /// Reads the scratch file from its start, whatever else reads or writes it.
  explicit TextReader(const ScratchFile& file);
  /// Reads the open file `fd` from its start, taking it over; `name` names it in messages.
  TextReader(std::string_view name, int fd);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  /// The next line without its line end; false at the end of the file.
  bool ReadLine(std::string& line);
  /// The next line without its line end, as a view into the reader's buffer that
  /// holds until the next call; false at the end of the file.
  bool NextLine(std::string_view& line);
  /// The next complete line with its own line end (LF or CR LF), as a view that
  /// holds until the next call; false when nothing but an unfinished line (bytes
  /// without a line end) is left, which stays unread.
  bool NextWholeLine(std::string_view& line);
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
  /// Up to `length` bytes from `offset` into `into`, read apart from the lines and
  /// safe from several threads at once; fewer only at the end of the file.
  std::size_t ReadAt(std::uint64_t offset, char* into, std::size_t length) const;
  /// The file's size when it was opened.
  std::uint64_t SizeWhenOpened() const { return sizeWhenOpened_; }
  const std::string& Name() const { return name_; }
  int Descriptor() const { return fd_; }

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
  std::uint64_t sizeWhenOpened_ = 0;
};

/// The whole content of a file as bytes.
std::string ReadWholeFile(std::string_view name);

}  // namespace quilo

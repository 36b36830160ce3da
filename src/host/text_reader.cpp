/*
 * Hands out the lines or line blocks of a regular file as views into one buffer, which refills
 * from a file position kept by the reader itself. Bytes from begin_ to end_ are read but not yet
 * handed out, so consumed_ plus that count equals position_. The line and block calls share this
 * state and may follow one another; a refill moves the buffer's bytes, which ends the life of
 * earlier views. The ReadAt calls leave this state alone.
 */
#include "host/text_reader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/descriptor.hpp"
#include "host/file_names.hpp"
#include "host/host_error.hpp"
#include "host/working_files.hpp"

namespace quilo {

namespace {

constexpr std::size_t kReadChunk = 1 << 20;
constexpr std::size_t kSmallestRead = 4096;

}  // namespace

TextReader::TextReader(std::string_view name) : name_(name) {
  std::string path = ExactHostName(name);
  fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0 && errno == ENOENT) {
    std::string resolved = HostName(name);
    if (resolved != path) fd_ = open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  if (fd_ < 0) {
    throw HostError(errno == ENOENT ? "File not found" : "Cannot open", name, errno == ENOENT ? "" : ErrnoReason());
  }
  Prepare();
}

TextReader::TextReader(std::string_view name, int fd) : name_(name), fd_(fd) { Prepare(); }

TextReader::TextReader(const ScratchFile& file) : name_(file.Name()) {
  // Its own descriptor: the reads take their place from the reader, not from the file.
  fd_ = file.Descriptor() < 0 ? -1 : fcntl(file.Descriptor(), F_DUPFD_CLOEXEC, 0);
  if (fd_ < 0) throw HostError("Cannot open", name_, ErrnoReason());
  Prepare();
}

void TextReader::Prepare() {
  // Only regular files are read: a FIFO or a device could block the run for good.
  // The non-blocking flag that guards the opening means nothing for a regular file.
  struct stat info {};
  if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    // Closed here because the destructor does not run for an object whose constructor throws; a
    // descriptor handed in by the caller is thus closed on this refusal too.
    close(fd_);
    fd_ = -1;
    throw HostError("Cannot read", name_, S_ISDIR(info.st_mode) ? "it is a directory" : "not a regular file");
  }
  // A small file gets a buffer of its own size: clearing a full chunk for it
  // would cost more than reading it.
  sizeWhenOpened_ = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
  // The extra byte leaves room after the whole file, so the read that finds the end needs no
  // doubling: 10000 bytes get a buffer of 10001, 100 bytes get 4096.
  std::size_t wanted = static_cast<std::size_t>(sizeWhenOpened_) + 1;
  buffer_.resize(std::clamp(wanted, kSmallestRead, kReadChunk));
}

TextReader::~TextReader() {
  if (fd_ >= 0) close(fd_);
}

bool TextReader::Fill() {
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  // Still full after the move means one unfinished line fills the buffer. Without more room the
  // read would ask for zero bytes, and its 0 would pass for the end of the file.
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  std::size_t got =
      ReadOrFail(fd_, buffer_.data() + end_, buffer_.size() - end_, name_, static_cast<std::int64_t>(position_));
  if (got == 0) eof_ = true;
  end_ += got;
  position_ += got;
  return got > 0;
}

bool TextReader::ReadLine(std::string& line) {
  std::string_view view;
  if (!NextLine(view)) return false;
  line.assign(view);
  return true;
}

bool TextReader::NextLine(std::string_view& line) {
  if (!NextWholeLine(line)) return TakeRest(line);
  line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

bool TextReader::NextWholeLine(std::string_view& line) {
  std::size_t searched = begin_;
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const void* lf = std::memchr(buffer_.data() + searched, '\n', end_ - searched);
    if (lf != nullptr) {
      std::size_t length = static_cast<const char*>(lf) - start + 1;
      consumed_ += length;
      begin_ += length;
      line = std::string_view(start, length);
      return true;
    }
    if (eof_) return false;
    std::size_t pending = end_ - begin_;
    Fill();
    // Fill moved the pending bytes to the front, and they are known to hold no LF. With begin_ 90
    // and end_ 100, the search resumes at 10.
    searched = begin_ + pending;
  }
}

bool TextReader::NextBlock(std::string_view& block) {
  for (;;) {
    const char* start = buffer_.data() + begin_;
    // Searching backwards takes as many whole lines as the buffer holds: "ab\ncd\nef" gives
    // "ab\ncd\n", and "ef" waits for the next call.
    const void* lf = end_ > begin_ ? memrchr(start, '\n', end_ - begin_) : nullptr;
    if (lf != nullptr) {
      std::size_t length = static_cast<const char*>(lf) - start + 1;
      consumed_ += length;
      begin_ += length;
      block = std::string_view(start, length);
      return true;
    }
    if (eof_) break;
    Fill();
  }
  return TakeRest(block);
}

bool TextReader::TakeRest(std::string_view& rest) {
  std::size_t length = end_ - begin_;
  consumed_ += length;
  const char* start = buffer_.data() + begin_;
  begin_ = end_;
  // Callers come here only at the end of the file, so this is its last byte. It still counts as
  // consumed: "ab" and a Ctrl-Z give "ab" but advance Offset by 3.
  if (length > 0 && start[length - 1] == '\x1a') --length;
  if (length == 0) return false;
  rest = std::string_view(start, length);
  return true;
}

void TextReader::Seek(std::uint64_t offset) {
  position_ = offset;
  begin_ = end_ = 0;
  // Lets reading resume after the end was reached.
  eof_ = false;
  consumed_ = offset;
}

std::string TextReader::ReadAt(std::uint64_t offset, std::size_t length) {
  std::string bytes(length, '\0');
  bytes.resize(ReadAt(offset, bytes.data(), length));
  return bytes;
}

std::size_t TextReader::ReadAt(std::uint64_t offset, char* into, std::size_t length) const {
  std::size_t done = 0;
  while (done < length) {
    std::size_t got = ReadOrFail(fd_, into + done, length - done, name_, static_cast<std::int64_t>(offset + done));
    // A read may give fewer bytes than asked, so only 0 ends the loop early.
    if (got == 0) break;
    done += got;
  }
  return done;
}

std::string ReadWholeFile(std::string_view name) {
  Descriptor file(open(HostName(name).c_str(), O_RDONLY | O_CLOEXEC));
  if (file.fd < 0) throw HostError("File not found", name);
  std::string content;
  char chunk[65536];
  while (std::size_t got = ReadOrFail(file.fd, chunk, sizeof chunk, name)) content.append(chunk, got);
  return content;
}

}  // namespace quilo

#include "host/log_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "host/files.hpp"
#include "host/host_error.hpp"

namespace {

constexpr std::size_t kChunk = 1 << 20;

FileIdentity IdentityFrom(const struct stat& info) {
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace

std::optional<FileIdentity> IdentityOf(std::string_view name) {
  struct stat info {};
  if (stat(HostName(name).c_str(), &info) != 0) return std::nullopt;
  return IdentityFrom(info);
}

std::string AbsolutePathOf(std::string_view name) {
  char resolved[PATH_MAX];
  if (realpath(HostName(name).c_str(), resolved) == nullptr) return std::string(name);
  return resolved;
}

LogReader::LogReader(std::string_view name) : name_(name) {
  // Opening without blocking keeps a FIFO or a device from stopping the run.
  fd_ = open(HostName(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) throw HostError(errno == ENOENT ? "File not found" : "Cannot open", name, std::strerror(errno));
  struct stat info {};
  if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd_);
    fd_ = -1;
    throw HostError("Cannot read", name, S_ISDIR(info.st_mode) ? "it is a directory" : "not a regular file");
  }
  identity_ = IdentityFrom(info);
  buffer_.resize(kChunk);
}

LogReader::~LogReader() {
  if (fd_ >= 0) close(fd_);
}

bool LogReader::ReadLine(std::string& line) {
  std::size_t searched = begin_;
  for (;;) {
    const void* lf = std::memchr(buffer_.data() + searched, '\n', end_ - searched);
    if (lf != nullptr) {
      std::size_t length = static_cast<const char*>(lf) - (buffer_.data() + begin_) + 1;
      line.assign(buffer_.data() + begin_, length);
      begin_ += length;
      consumed_ += length;
      return true;
    }
    if (eof_) return false;
    searched = end_;
    if (begin_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
      searched -= begin_;
      end_ -= begin_;
      begin_ = 0;
    }
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    ssize_t got = read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw HostError("Read error", name_, std::strerror(errno));
    if (got == 0) eof_ = true;
    end_ += static_cast<std::size_t>(got);
  }
}

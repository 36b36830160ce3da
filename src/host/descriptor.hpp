#pragma once

// What the host's own files share when they work on file descriptors directly.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "host/host_error.hpp"

namespace quilo {

/// The system's words for the last failure.
inline std::string ErrnoReason() { return std::strerror(errno); }

/// A file descriptor that is closed however the operation that opened it ends.
struct Descriptor {
  int fd = -1;
  explicit Descriptor(int value) : fd(value) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

/// Reads up to `count` bytes at the descriptor's position, or at `offset` when it
/// is not negative, going on after a signal: the bytes read, 0 at the end of the
/// file, -1 (with errno) for a failure.
inline ssize_t ReadSome(int fd, void* into, std::size_t count, std::int64_t offset = -1) {
  for (;;) {
    ssize_t got = offset < 0 ? read(fd, into, count) : pread(fd, into, count, static_cast<off_t>(offset));
    if (got >= 0 || errno != EINTR) return got;
  }
}

/// ReadSome, with a failure thrown as the read error of the file `name`.
inline std::size_t ReadOrFail(int fd, void* into, std::size_t count, std::string_view name, std::int64_t offset = -1) {
  ssize_t got = ReadSome(fd, into, count, offset);
  if (got < 0) throw HostError("Read error", name, ErrnoReason());
  return static_cast<std::size_t>(got);
}

/// Writes all `count` bytes, going on after a signal; a failure names the file.
inline void WriteAll(int fd, const char* bytes, std::size_t count, std::string_view name) {
  while (count > 0) {
    ssize_t put = write(fd, bytes, count);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) throw HostError("Write error", name, ErrnoReason());
    bytes += put;
    count -= static_cast<std::size_t>(put);
  }
}

/// The directory part of a host path, ending in "/" (empty for the current directory).
inline std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// The last component of a host path.
inline std::string LastComponent(const std::string& path) { return path.substr(DirectoryOf(path).size()); }

/// The directory of a slashed path: "." for a bare name.
inline std::string ParentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

/// Makes a new or renamed entry of the directory that holds `path` last through a crash.
inline void SyncParentDirectory(const std::string& path) {
  Descriptor handle(open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle.fd >= 0) fsync(handle.fd);
}

}  // namespace quilo

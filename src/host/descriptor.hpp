#pragma once

// What the host's own files share when they work on file descriptors directly.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "host/host_error.hpp"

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

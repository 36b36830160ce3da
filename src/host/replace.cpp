#include "host/replace.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/files.hpp"
#include "host/host_error.hpp"

namespace {

std::string Reason() { return std::strerror(errno); }

// A file descriptor that is closed however the replacement ends.
struct OpenFile {
  int fd = -1;
  explicit OpenFile(int descriptor) : fd(descriptor) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd >= 0) close(fd);
  }
};

void WriteAll(int fd, const char* bytes, std::size_t count, std::string_view name) {
  while (count > 0) {
    ssize_t put = write(fd, bytes, count);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) throw HostError("Write error", name, Reason());
    bytes += put;
    count -= static_cast<std::size_t>(put);
  }
}

// Appends the bytes of `from` beyond `offset` to `to`; gives the offset reached.
std::uint64_t CopyTail(int from, std::uint64_t offset, std::string_view fromName, int to, std::string_view toName) {
  std::vector<char> chunk(1 << 20);
  for (;;) {
    ssize_t got = pread(from, chunk.data(), chunk.size(), static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw HostError("Read error", fromName, Reason());
    if (got == 0) return offset;
    WriteAll(to, chunk.data(), static_cast<std::size_t>(got), toName);
    offset += static_cast<std::uint64_t>(got);
  }
}

void SyncFile(int fd, std::string_view name) {
  if (fsync(fd) != 0) throw HostError("Write error", name, Reason());
}

// The new log must stay writable for the mailer exactly as the old one was.
void TakeOverAttributes(int fd, const struct stat& old, std::string_view name) {
  if (fchown(fd, old.st_uid, old.st_gid) != 0) {
    // An ordinary user may keep the group at best; the file is then the user's own.
    [[maybe_unused]] int ignored = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
  if (fchmod(fd, old.st_mode & 07777) != 0) throw HostError("Cannot set the permissions of", name, Reason());
}

std::string ParentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

void SyncDirectory(const std::string& dir) {
  OpenFile handle(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle.fd >= 0) fsync(handle.fd);
}

}  // namespace

void ReplaceLog(std::string_view log, std::uint64_t readBytes, std::string_view fresh, bool& replaced) {
  char resolved[PATH_MAX];
  if (realpath(HostName(log).c_str(), resolved) == nullptr) throw HostError("Cannot open", log, Reason());
  const std::string target = resolved;
  const std::string freshPath = HostName(fresh);

  OpenFile old(open(target.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat oldInfo {};
  if (old.fd < 0 || fstat(old.fd, &oldInfo) != 0) throw HostError("Cannot open", log, Reason());

  // Appending keeps the mailer's own appends intact once the file bears the log's name.
  OpenFile placed(open(freshPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
  if (placed.fd < 0) throw HostError("Cannot open", fresh, Reason());
  TakeOverAttributes(placed.fd, oldInfo, fresh);
  readBytes = CopyTail(old.fd, readBytes, log, placed.fd, fresh);
  SyncFile(placed.fd, fresh);
  // What came in during the sync; the little that comes in after this is carried over behind the rename.
  readBytes = CopyTail(old.fd, readBytes, log, placed.fd, fresh);

  if (rename(freshPath.c_str(), target.c_str()) != 0) {
    if (errno != EXDEV) throw HostError("Cannot rename", std::string(fresh) + " to " + std::string(log), Reason());
    // A rename cannot cross filesystems: the new log is built again beside the old one.
    std::string side = ParentOf(target) + "/quilo-XXXXXX";
    OpenFile copy(mkostemp(side.data(), O_APPEND | O_CLOEXEC));
    if (copy.fd < 0) throw HostError("Cannot create a file beside", log, Reason());
    try {
      TakeOverAttributes(copy.fd, oldInfo, side);
      OpenFile source(open(freshPath.c_str(), O_RDONLY | O_CLOEXEC));
      if (source.fd < 0) throw HostError("Cannot open", fresh, Reason());
      CopyTail(source.fd, 0, fresh, copy.fd, side);
      readBytes = CopyTail(old.fd, readBytes, log, copy.fd, side);
      SyncFile(copy.fd, side);
      if (rename(side.c_str(), target.c_str()) != 0) {
        throw HostError("Cannot rename", side + " to " + std::string(log), Reason());
      }
    } catch (const HostError&) {
      unlink(side.c_str());
      throw;
    }
    std::swap(placed.fd, copy.fd);
    unlink(freshPath.c_str());  // a copy left behind in TEMP would only take room
  }
  replaced = true;
  // A writer that opened the old log before the rename may still have added to it.
  CopyTail(old.fd, readBytes, log, placed.fd, log);
  SyncFile(placed.fd, log);
  SyncDirectory(ParentOf(target));
}

void TruncateFile(std::string_view name, std::uint64_t size) {
  if (truncate(HostName(name).c_str(), static_cast<off_t>(size)) != 0) throw HostError("Cannot truncate", name, Reason());
}

std::uint64_t FileSize(std::string_view name) {
  struct stat info {};
  if (stat(HostName(name).c_str(), &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

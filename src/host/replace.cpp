#include "host/replace.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/descriptor.hpp"
#include "host/files.hpp"
#include "host/host_error.hpp"
#include "host/log_writers.hpp"

namespace quilo {

namespace {

constexpr const char* kAccessAcl = "system.posix_acl_access";
// How long the old log must stay unchanged after the rename before its last bytes are taken as final.
constexpr auto kQuiet = std::chrono::milliseconds(150);
// How long an unfinished line whose writer holds its file may keep a carried line waiting.
constexpr auto kUnfinishedWait = std::chrono::seconds(2);

std::uint64_t SizeOf(int fd, std::string_view name) {
  struct stat info {};
  if (fstat(fd, &info) != 0) throw HostError("Read error", name, ErrnoReason());
  return static_cast<std::uint64_t>(info.st_size);
}

// True when the file is empty or ends with a line end, and did not grow while
// it was looked at: a line appended now splits none.
bool AtLineEnd(int fd, std::string_view name) {
  const std::uint64_t size = SizeOf(fd, name);
  if (size == 0) return true;
  char last = 0;
  ReadOrFail(fd, &last, 1, name, static_cast<std::int64_t>(size - 1));
  return last == '\n' && SizeOf(fd, name) == size;
}

FileIdentity IdentityOfOpen(int fd, std::string_view name) {
  struct stat info {};
  if (fstat(fd, &info) != 0) throw HostError("Read error", name, ErrnoReason());
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// Waits until the file ends between two lines, so that a line carried into it
// does not split one that a writer is in the middle of: while it grows, and
// while a writer that can be seen holds it, up to kUnfinishedWait. False when
// it gave up waiting with the last line unfinished.
bool AwaitLineEnd(int fd, std::string_view name) {
  const auto start = std::chrono::steady_clock::now();
  auto quietSince = start;
  std::uint64_t seen = SizeOf(fd, name);
  while (!AtLineEnd(fd, name)) {
    const auto now = std::chrono::steady_clock::now();
    if (now - start >= kUnfinishedWait) return false;
    if (now - quietSince >= kQuiet && !HeldOpenForWriting(IdentityOfOpen(fd, name))) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (std::uint64_t size = SizeOf(fd, name); size != seen) {
      seen = size;
      quietSince = std::chrono::steady_clock::now();
    }
  }
  return true;
}

// While it is held, no other process has the file open, and none can open it:
// an open waits until it is given up. The kernel grants it only to the file's
// owner or root, on a filesystem that has leases, and only while no other
// process has the file open. The signal that tells of an open meanwhile is
// ignored: the lease is given up at once anyway.
class WriteLease {
 public:
  explicit WriteLease(int fd) : fd_(fd) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGIO, &ignore, &previous_);
    held_ = fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
    openElsewhere_ = !held_ && errno == EAGAIN;
  }
  ~WriteLease() {
    if (held_) fcntl(fd_, F_SETLEASE, F_UNLCK);
    sigaction(SIGIO, &previous_, nullptr);
  }
  WriteLease(const WriteLease&) = delete;
  WriteLease& operator=(const WriteLease&) = delete;
  bool Held() const { return held_; }
  /// Refused because another process has the file open.
  bool OpenElsewhere() const { return openElsewhere_; }

 private:
  int fd_;
  bool held_ = false;
  bool openElsewhere_ = false;
  struct sigaction previous_ {};
};

// Appends `bytes` to a log that writers append to by its name, where it ends
// between two lines. Between a look at its end and the write there is a moment
// in which a writer could begin a line that the write would split, and a loaded
// machine stretches that moment without bound; a write lease closes it, as no
// writer can open the log until the write is done. While another process has
// the log open the lease cannot be had, and is tried again: a busy mailer that
// writes each line in two has the log open most of the time, and lets go of it
// between its lines. After kQuiet the lease is waited for only while a writer
// is seen to hold the log, up to kUnfinishedWait; when it is only a reader, or
// no lease can be had here, the look alone keeps lines whole.
void AppendBetweenLines(int fd, std::string_view name, const char* bytes, std::size_t size) {
  const auto start = std::chrono::steady_clock::now();
  std::optional<bool> writerSeen;
  for (;;) {
    const bool settled = AwaitLineEnd(fd, name);
    bool openElsewhere = false;
    {
      WriteLease lease(fd);
      if (!settled || (lease.Held() && AtLineEnd(fd, name))) {
        WriteAll(fd, bytes, size, name);
        return;
      }
      // A writer began a line since the look: it is waited for again.
      if (lease.Held()) continue;
      openElsewhere = lease.OpenElsewhere();
    }
    // Mostly a writer that opens the log by its name: it lets go of it between
    // its lines. One that holds it beyond a moment is looked for once.
    const auto waited = std::chrono::steady_clock::now() - start;
    if (openElsewhere && waited >= kQuiet && !writerSeen) writerSeen = HeldOpenForWriting(IdentityOfOpen(fd, name));
    if (!openElsewhere || waited >= kUnfinishedWait || writerSeen == false) {
      WriteAll(fd, bytes, size, name);
      return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

// Appends the bytes of `from` beyond `offset` to `to`; with `wholeLines` only up
// to the last line end, so that a line still being written is never split, and
// with `betweenLines` each piece only once `to` ends between two lines (see
// AppendBetweenLines: the piece is read before, so that the moment between that look
// and the write is as short as it can be). Gives the offset reached.
std::uint64_t CopyTail(int from, std::uint64_t offset, std::string_view fromName, int to, std::string_view toName,
                       bool wholeLines, bool betweenLines = false) {
  std::vector<char> chunk(1 << 20);
  const std::uint64_t end = SizeOf(from, fromName);
  while (offset < end) {
    std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), end - offset));
    std::size_t usable = ReadOrFail(from, chunk.data(), wanted, fromName, static_cast<std::int64_t>(offset));
    if (usable == 0) break;
    if (wholeLines) {
      const char* bytes = chunk.data();
      std::size_t last = usable;
      while (last > 0 && bytes[last - 1] != '\n') --last;
      if (last == 0) break;  // no line end in sight: the rest waits
      usable = last;
    }
    if (betweenLines) {
      AppendBetweenLines(to, toName, chunk.data(), usable);
    } else {
      WriteAll(to, chunk.data(), usable, toName);
    }
    offset += usable;
  }
  return offset;
}

void SyncFile(int fd, std::string_view name) {
  if (fsync(fd) != 0) throw HostError("Write error", name, ErrnoReason());
}

std::optional<std::string> AccessAcl(int fd) {
  std::string acl(4096, '\0');
  ssize_t size = fgetxattr(fd, kAccessAcl, acl.data(), acl.size());
  if (size < 0) return std::nullopt;
  acl.resize(static_cast<std::size_t>(size));
  return acl;
}

// The new log must be as writable for the mailer, and for everyone else, as the
// old one was: same owner, group, mode and ACL, or no replacement at all.
void TakeOverAttributes(int fd, int oldFd, const struct stat& old, std::string_view log) {
  std::string refusal = "the new log cannot get the owner, group, mode and ACL of " + std::string(log) +
                        " (run as the log's owner or root); the log was not cut";
  if (fchown(fd, old.st_uid, old.st_gid) != 0) throw HostError(refusal);
  if (fchmod(fd, old.st_mode & 07777) != 0) throw HostError(refusal);
  std::optional<std::string> acl = AccessAcl(oldFd);
  if (acl && fsetxattr(fd, kAccessAcl, acl->data(), acl->size(), 0) != 0) throw HostError(refusal);
  struct stat now {};
  if (fstat(fd, &now) != 0 || now.st_uid != old.st_uid || now.st_gid != old.st_gid ||
      (now.st_mode & 07777) != (old.st_mode & 07777) || AccessAcl(fd) != acl) {
    throw HostError(refusal);
  }
}

// The name must still stand for the file that was read: a log that logrotate or
// the mailer moved away meanwhile has a successor whose lines a rename would lose.
void ExpectSameFile(const std::string& target, const LogReader& log) {
  struct stat now {};
  if (stat(target.c_str(), &now) != 0 || static_cast<std::uint64_t>(now.st_dev) != log.Identity().device ||
      static_cast<std::uint64_t>(now.st_ino) != log.Identity().inode) {
    throw BusyError("The log " + log.Name() + " was moved or replaced during the run; it was not cut");
  }
}

// Copies what appends that were under way at the rename still bring to the old
// file, line by line between the lines that writers add to the new log, until
// the old file has been quiet for a while; then its last bytes as they stand.
// While another process still holds the old file open for writing, up to
// kUnfinishedWait, it is waited for: an unfinished line is finished there and
// goes over whole, and a per-line writer that opened the log just before the
// rename and was slow to get to its write (a loaded machine) still writes its
// line there, with nothing of the old file left untaken meanwhile.
std::uint64_t DrainOldLog(int old, std::uint64_t offset, std::string_view log, int placed) {
  const FileIdentity identity = IdentityOfOpen(old, log);
  const auto start = std::chrono::steady_clock::now();
  auto quietSince = start;
  std::uint64_t seen = SizeOf(old, log);
  for (;;) {
    if (seen > offset) offset = CopyTail(old, offset, log, placed, log, true, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto now = std::chrono::steady_clock::now();
    if (std::uint64_t size = SizeOf(old, log); size != seen) {
      seen = size;
      quietSince = now;
    } else if (now - quietSince >= kQuiet && (now - start >= kUnfinishedWait || !HeldOpenForWriting(identity))) {
      break;
    }
  }
  return CopyTail(old, offset, log, placed, log, false, true);
}

// Carries the old file's lines beyond `taken` into the new log, up to a moment
// when it ends between two lines, so that the switch leaves no line behind
// half carried. A line still unfinished after kQuiet is carried as it stands
// unless another process holds the old file open for writing: a writer in the
// middle of a line finishes it through its own descriptor, in the old file, and
// the line is carried whole after the rename; a line that no process holds is
// finished, if ever, by a writer that opens the log by its name, in the new log.
// It is taken for one that no process holds only when the file did not change
// during the look for writers, which a writer that finished its line and began
// another one meanwhile would escape.
std::uint64_t CarryUnfinishedLine(int old, std::uint64_t taken, std::string_view log, int to, std::string_view toName) {
  const FileIdentity identity = IdentityOfOpen(old, log);
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    taken = CopyTail(old, taken, log, to, toName, true);
    const std::uint64_t size = SizeOf(old, log);
    if (size == taken) return taken;
    const auto waited = std::chrono::steady_clock::now() - start;
    // A writer in the middle of a line mostly finishes it at once.
    if (waited < kQuiet) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      continue;
    }
    if (HeldOpenForWriting(identity)) return taken;
    if (SizeOf(old, log) == size) return CopyTail(old, taken, log, to, toName, false);
    if (waited >= kUnfinishedWait) return taken;
  }
}

}  // namespace

PlacedLog::PlacedLog() = default;
PlacedLog::~PlacedLog() = default;
PlacedLog::PlacedLog(PlacedLog&&) noexcept = default;
PlacedLog& PlacedLog::operator=(PlacedLog&&) noexcept = default;

PlacedLog PlaceNewLog(const LogReader& log, std::uint64_t taken, std::string_view fresh, bool& replaced) {
  char resolved[PATH_MAX];
  if (realpath(HostName(log.Name()).c_str(), resolved) == nullptr)
    throw HostError("Cannot open", log.Name(), ErrnoReason());
  PlacedLog result;
  result.target = resolved;
  const std::string& target = result.target;
  const std::string freshPath = HostName(fresh);
  const int old = log.Descriptor();
  struct stat oldInfo {};
  if (fstat(old, &oldInfo) != 0) throw HostError("Cannot open", log.Name(), ErrnoReason());
  ExpectSameFile(target, log);

  // Appending keeps the mailer's own appends intact once the file bears the log's name.
  auto placed = std::make_unique<Descriptor>(open(freshPath.c_str(), O_RDWR | O_APPEND | O_CLOEXEC));
  if (placed->fd < 0) throw HostError("Cannot open", fresh, ErrnoReason());
  TakeOverAttributes(placed->fd, old, oldInfo, log.Name());
  taken = CopyTail(old, taken, log.Name(), placed->fd, fresh, true);
  SyncFile(placed->fd, fresh);
  // What came in during the sync.
  taken = CarryUnfinishedLine(old, taken, log.Name(), placed->fd, fresh);

  ExpectSameFile(target, log);
  if (rename(freshPath.c_str(), target.c_str()) != 0) {
    if (errno != EXDEV) throw HostError("Cannot rename", std::string(fresh) + " to " + log.Name(), ErrnoReason());
    // A rename cannot cross filesystems: the new log is built again beside the old one.
    std::string side = ParentOf(target) + "/quilo-XXXXXX";
    auto copy = std::make_unique<Descriptor>(mkostemp(side.data(), O_APPEND | O_CLOEXEC));
    if (copy->fd < 0) throw HostError("Cannot create a file beside", log.Name(), ErrnoReason());
    try {
      TakeOverAttributes(copy->fd, old, oldInfo, log.Name());
      Descriptor source(open(freshPath.c_str(), O_RDONLY | O_CLOEXEC));
      if (source.fd < 0) throw HostError("Cannot open", fresh, ErrnoReason());
      CopyTail(source.fd, 0, fresh, copy->fd, side, false);
      taken = CarryUnfinishedLine(old, taken, log.Name(), copy->fd, side);
      SyncFile(copy->fd, side);
      ExpectSameFile(target, log);
      if (rename(side.c_str(), target.c_str()) != 0) {
        throw HostError("Cannot rename", side + " to " + log.Name(), ErrnoReason());
      }
    } catch (const HostError&) {
      unlink(side.c_str());
      throw;
    }
    placed = std::move(copy);
    unlink(freshPath.c_str());  // a copy left behind in TEMP would only take room
  }
  replaced = true;
  result.file = std::move(placed);
  result.carried = taken;
  return result;
}

void CarryOverLateLines(const LogReader& log, PlacedLog& placed) {
  placed.carried = DrainOldLog(log.Descriptor(), placed.carried, log.Name(), placed.file->fd);
  SyncFile(placed.file->fd, log.Name());
  SyncParentDirectory(placed.target);
}

void ReplaceLog(const LogReader& log, std::uint64_t taken, std::string_view fresh, bool& replaced) {
  PlacedLog placed = PlaceNewLog(log, taken, fresh, replaced);
  CarryOverLateLines(log, placed);
}

void TruncateFile(std::string_view name, std::uint64_t size) {
  // A file of the run's own in TEMP: a link put in its place is not followed.
  Descriptor file(open(HostName(name).c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
  if (file.fd < 0 || ftruncate(file.fd, static_cast<off_t>(size)) != 0) {
    throw HostError("Cannot truncate", name, ErrnoReason());
  }
}

std::uint64_t FileSize(std::string_view name) {
  struct stat info {};
  if (stat(HostName(name).c_str(), &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

}  // namespace quilo

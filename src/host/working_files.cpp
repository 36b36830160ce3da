#include "host/working_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/descriptor.hpp"
#include "host/file_names.hpp"
#include "host/host_error.hpp"
#include "text/checksums.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

std::string HostDirectory(std::string_view dir) {
  std::string path = HostName(dir.empty() ? std::string_view(".") : dir);
  return path;
}

// A new file for writing only, made here and now: never one that exists, never through a link.
int OpenNew(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

void SyncDirectoryOf(std::string_view name) { SyncParentDirectory(HostName(name)); }

}  // namespace

namespace {

// Creates a new entry of a name unique to this run; `make` gives 0, or -1 with
// errno. A failure names the entry as `shownAs` does, when given.
template <typename Make>
std::string CreateUnique(std::string_view dir, std::string_view suffix, Make make, std::string_view shownAs = {}) {
  // Small letters only, so the name is found as it is written, without a search
  // of the directory for it in other letters. The process, a count and the
  // clock's nanoseconds make it the run's own, and one
  // that another user of a shared TEMP cannot foresee.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto now = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    char unique[64];
    std::snprintf(unique, sizeof unique, "quilo%x%x%llx", static_cast<unsigned>(getpid()), counter++,
                  now & 0xffffffffffULL);
    std::string name = std::string(dir) + unique + std::string(suffix);
    if (make(HostName(name)) == 0) return name;
    if (errno != EEXIST) throw HostError("Cannot create", shownAs.empty() ? name : shownAs, ErrnoReason());
  }
  throw HostError("Cannot create a file of its own in", dir.empty() ? "." : dir);
}

}  // namespace

ScratchFile::ScratchFile(std::string_view dir, std::string_view role) : name_(std::string(dir) + std::string(role)) {
  int fd = -1;
  const std::string_view extension = role.substr(std::min(role.size(), role.rfind('.')));
  CreateUnique(
      dir, extension,
      [&fd](const std::string& path) {
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return -1;
        // The file is the descriptor's alone from now on.
        if (unlink(path.c_str()) != 0) {
          const int error = errno;
          close(fd);
          errno = error;
          return -1;
        }
        return 0;
      },
      name_);
  fd_ = std::shared_ptr<const int>(new int(fd), [](const int* descriptor) {
    close(*descriptor);
    delete descriptor;
  });
}

std::string CreateUniqueFile(std::string_view dir, std::string_view suffix) {
  return CreateUnique(dir, suffix, [](const std::string& path) {
    int fd = OpenNew(path);
    if (fd < 0) return -1;
    close(fd);
    return 0;
  });
}

bool IsUniqueName(std::string_view own, std::string_view suffix) {
  constexpr std::string_view kStart = "quilo";
  if (!own.starts_with(kStart) || !own.ends_with(suffix) || own.size() <= kStart.size() + suffix.size()) return false;
  std::string_view digits = own.substr(kStart.size(), own.size() - kStart.size() - suffix.size());
  return digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

bool IsPlainFile(std::string_view name) {
  struct stat info {};
  return lstat(HostName(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void CreateNewFile(std::string_view name) {
  int fd = OpenNew(HostName(name));
  if (fd < 0) throw HostError("Cannot create", name, ErrnoReason());
  close(fd);
}

std::string CreateUniqueDirectory(std::string_view dir) {
  return CreateUnique(dir, ".dir", [](const std::string& path) { return mkdir(path.c_str(), 0700); });
}

void RemoveDirectory(std::string_view name) {
  if (rmdir(HostName(name).c_str()) != 0) throw HostError("Cannot delete", name, ErrnoReason());
}

std::vector<std::string> ListDirectory(std::string_view dir, std::string_view prefix, std::string_view suffix) {
  std::vector<std::string> names;
  // The part of the prefix after its directory begins the names sought.
  const std::string_view directory = DirectoryPartOf(dir);
  const std::string hostDirectory = HostDirectory(directory);
  DIR* handle = opendir(hostDirectory.c_str());
  if (handle == nullptr) return names;
  const std::string lowPrefix = LowerAscii(dir.substr(directory.size())) + LowerAscii(prefix),
                    lowSuffix = LowerAscii(suffix);
  while (dirent* entry = readdir(handle)) {
    struct stat info {};
    std::string path = hostDirectory + "/" + entry->d_name;
    std::string own = LowerAscii(entry->d_name);
    if (own.size() < lowPrefix.size() + lowSuffix.size()) continue;
    if (!own.starts_with(lowPrefix) || !own.ends_with(lowSuffix)) continue;
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    names.push_back(std::string(directory) + entry->d_name);
  }
  closedir(handle);
  std::sort(names.begin(), names.end());
  return names;
}

void WriteFileDurably(std::string_view name, std::string_view bytes) {
  std::string path = HostName(name);
  std::string fresh = path + ".new";
  {
    // One left by a run killed while it wrote is this file's own, and made anew.
    if (unlink(fresh.c_str()) != 0 && errno != ENOENT) throw HostError("Cannot delete", fresh, ErrnoReason());
    Descriptor out(OpenNew(fresh));
    if (out.fd < 0) throw HostError("Cannot create", fresh, ErrnoReason());
    try {
      WriteAll(out.fd, bytes.data(), bytes.size(), fresh);
      if (fsync(out.fd) != 0) throw HostError("Write error", fresh, ErrnoReason());
    } catch (const HostError&) {
      unlink(fresh.c_str());
      throw;
    }
  }
  if (rename(fresh.c_str(), path.c_str()) != 0) {
    unlink(fresh.c_str());
    throw HostError("Cannot rename", fresh + " to " + path, ErrnoReason());
  }
  SyncDirectoryOf(name);
}

void AppendFileDurably(std::string_view from, std::string_view to) {
  Descriptor source(open(HostName(from).c_str(), O_RDONLY | O_CLOEXEC));
  if (source.fd < 0) throw HostError("Cannot open", from, ErrnoReason());
  Descriptor target(open(HostName(to).c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
  if (target.fd < 0) throw HostError("Cannot open", to, ErrnoReason());
  std::vector<char> chunk(1 << 20);
  while (std::size_t got = ReadOrFail(source.fd, chunk.data(), chunk.size(), from)) {
    WriteAll(target.fd, chunk.data(), got, to);
  }
  if (fsync(target.fd) != 0) throw HostError("Write error", to, ErrnoReason());
}

void RenameDurably(std::string_view from, std::string_view to) {
  std::string source = HostName(from), target = HostName(to);
  int renamed = renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
  if (renamed != 0 && errno == EINVAL) {
    // A filesystem that cannot refuse by itself: only this run works in TEMP while it holds the lock.
    struct stat info {};
    if (lstat(target.c_str(), &info) == 0)
      errno = EEXIST;
    else
      renamed = rename(source.c_str(), target.c_str());
  }
  if (renamed != 0) throw HostError("Cannot rename", std::string(from) + " to " + std::string(to), ErrnoReason());
  SyncDirectoryOf(to);
}

FileDigest DigestOf(std::string_view name) {
  Descriptor source(open(HostName(name).c_str(), O_RDONLY | O_CLOEXEC));
  if (source.fd < 0) throw HostError("Cannot open", name, ErrnoReason());
  FileDigest digest;
  std::vector<unsigned char> chunk(1 << 20);
  while (std::size_t got = ReadOrFail(source.fd, chunk.data(), chunk.size(), name)) {
    digest.crc = Crc32(std::string_view(reinterpret_cast<const char*>(chunk.data()), got), digest.crc);
    digest.size += got;
  }
  return digest;
}

void LinkFile(std::string_view from, std::string_view to) {
  const std::string source = HostName(from);
  const std::string target = HostName(to);
  if (link(source.c_str(), target.c_str()) == 0) {
    SyncParentDirectory(target);
    return;
  }
  if (errno != EPERM && errno != ENOTSUP && errno != EMLINK)
    throw HostError("Cannot link", std::string(from) + " to " + std::string(to), ErrnoReason());
  CreateNewFile(to);
  AppendFileDurably(from, to);
}

}  // namespace quilo

/*
 * Turns names into facts about files (identity, version, absolute path, rotated copies) and reads
 * the log through one open descriptor. The lookups ask the file system afresh at each call and
 * answer a failure with an empty result or the name itself, while a LogReader that cannot open its
 * file throws HostError. It takes the identity from the descriptor its lines come from, so both
 * concern the same file even when the name moves on.
 */
#include "host/log_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "host/file_names.hpp"
#include "host/host_error.hpp"

namespace quilo {

namespace {

FileIdentity IdentityFrom(const struct stat& info) {
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// Opening without blocking keeps a FIFO or a device from stopping the run.
int OpenLog(std::string_view name) {
  int fd = open(HostName(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw HostError(errno == ENOENT ? "File not found" : "Cannot open", name, std::strerror(errno));
  return fd;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(std::string_view name) {
  struct stat info {};
  if (stat(HostName(name).c_str(), &info) != 0) return std::nullopt;
  return IdentityFrom(info);
}

std::optional<FileVersion> VersionOf(std::string_view name) {
  struct stat info {};
  if (stat(HostName(name).c_str(), &info) != 0) return std::nullopt;
  auto nanoseconds = [](const timespec& at) {
    // One integer holds the whole time: 2 s and 5 ns give 2000000005, so two changes within a
    // second can still differ.
    return static_cast<std::int64_t>(at.tv_sec) * 1000000000 + static_cast<std::int64_t>(at.tv_nsec);
  };
  return FileVersion{IdentityFrom(info), static_cast<std::uint64_t>(info.st_size), nanoseconds(info.st_mtim),
                     nanoseconds(info.st_ctim)};
}

std::string AbsolutePathOf(std::string_view name) {
  char resolved[PATH_MAX];
  // Resolving fails when part of the path is missing; the caller then gets its own spelling back,
  // not the host form.
  if (realpath(HostName(name).c_str(), resolved) == nullptr) return std::string(name);
  return resolved;
}

std::vector<FileBeside> RotatedFilesBeside(const std::string& path) {
  std::vector<FileBeside> files;
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return files;
  const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = path.substr(slash + 1);
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) return files;
  while (dirent* entry = readdir(handle)) {
    const std::string_view entryName = entry->d_name;
    // The name needs a separator and at least one character more: beside "fido.log" both
    // "fido.log" and "fido.log." drop out and "fido.log.1" stays. The length test also keeps the
    // index below in range.
    if (entryName.size() <= name.size() + 1 || entryName.substr(0, name.size()) != name) continue;
    if (entryName[name.size()] != '.' && entryName[name.size()] != '-') continue;
    std::string entryPath = (dir == "/" ? "" : dir) + "/" + std::string(entryName);
    struct stat info {};
    if (lstat(entryPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    files.push_back({std::move(entryPath), IdentityFrom(info), static_cast<std::uint64_t>(info.st_size)});
  }
  closedir(handle);
  // readdir promises no order. This one compares characters, not numbers, so "fido.log.10" comes
  // before "fido.log.2".
  std::sort(files.begin(), files.end(), [](const FileBeside& a, const FileBeside& b) { return a.path < b.path; });
  return files;
}

LogReader::LogReader(std::string_view name) : lines_(name, OpenLog(name)) {
  struct stat info {};
  if (fstat(lines_.Descriptor(), &info) != 0) throw HostError("Cannot read", name, std::strerror(errno));
  identity_ = IdentityFrom(info);
}

bool LogReader::ReadLine(std::string& line) {
  std::string_view whole;
  if (!lines_.NextWholeLine(whole)) return false;
  line.assign(whole);
  return true;
}

}  // namespace quilo

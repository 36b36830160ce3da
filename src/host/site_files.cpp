#include "host/site_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host/descriptor.hpp"
#include "host/host_error.hpp"

EntryKind KindOf(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return EntryKind::kNone;
  if (S_ISREG(info.st_mode)) return EntryKind::kFile;
  if (S_ISDIR(info.st_mode)) return EntryKind::kDirectory;
  return EntryKind::kOther;
}

std::vector<std::string> EntriesOf(const std::string& dir) {
  std::vector<std::string> names;
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) return names;
  while (dirent* entry = readdir(handle)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(handle);
  std::sort(names.begin(), names.end());
  return names;
}

void MakeDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0777) != 0) throw HostError("Cannot create directory", path, ErrnoReason());
}

void WriteNewFile(const std::string& path, std::string_view bytes) {
  Descriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (file.fd < 0) throw HostError("Cannot create", path, ErrnoReason());
  WriteAll(file.fd, bytes.data(), bytes.size(), path);
  int closed = close(file.fd);
  file.fd = -1;
  if (closed != 0) throw HostError("Write error", path, ErrnoReason());
}

void RemoveTree(const std::string& path) {
  EntryKind kind = KindOf(path);
  if (kind == EntryKind::kNone) return;
  if (kind == EntryKind::kDirectory) {
    for (const std::string& name : EntriesOf(path)) RemoveTree(path + "/" + name);
    if (rmdir(path.c_str()) != 0 && errno != ENOENT) throw HostError("Cannot remove", path, ErrnoReason());
    return;
  }
  if (unlink(path.c_str()) != 0 && errno != ENOENT) throw HostError("Cannot remove", path, ErrnoReason());
}

void SwapDirectoryIn(const std::string& fresh, const std::string& target) {
  if (KindOf(target) == EntryKind::kNone) {
    RenameOver(fresh, target);
    return;
  }
  if (renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) return;
  if (errno != EINVAL && errno != ENOSYS) throw HostError("Cannot rename", fresh, ErrnoReason());
  // A filesystem that cannot exchange: the old site steps aside for a moment.
  const std::string aside = fresh + "~";
  RenameOver(target, aside);
  RenameOver(fresh, target);
  RenameOver(aside, fresh);
}

void RenameOver(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) != 0) throw HostError("Cannot rename", from, ErrnoReason());
}

/*
 * Builds a directory of files under a temporary name beside its destination and swaps it in whole.
 * A caller takes a name from FreshNameBeside, fills it with MakeDirectory and WriteNewFile, and
 * hands it to SwapDirectoryIn, after which the old directory stands under the fresh name for
 * RemoveTree to delete. RemoveLeftoversBeside recognises the same name pattern, so the two must
 * change together.
 */
#include "host/site_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "host/descriptor.hpp"
#include "host/host_error.hpp"

namespace quilo {

EntryKind KindOf(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return EntryKind::kNone;
  if (S_ISREG(info.st_mode)) return EntryKind::kFile;
  if (S_ISDIR(info.st_mode)) return EntryKind::kDirectory;
  return EntryKind::kOther;
}

// The names are copied and the handle is closed before returning, so RemoveTree deletes and
// recurses without holding a directory stream open at each level.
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
  // A delayed write error may surface only at close, so its result is checked. The number is
  // cleared before the throw because another file may already have it.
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
  // From here until the next rename nothing stands under target.
  RenameOver(target, aside);
  RenameOver(fresh, target);
  RenameOver(aside, fresh);
}

// The parent is a prefix, empty or ending in a slash: "www/" and "calls" in process 4211 give
// "www/.calls.new-4211".
std::string FreshNameBeside(const std::string& parent, const std::string& name) {
  return parent + "." + name + ".new-" + std::to_string(getpid());
}

void RemoveLeftoversBeside(const std::string& parent, const std::string& name) {
  const std::string prefix = "." + name + ".new-";
  for (const std::string& entry : EntriesOf(parent.empty() ? "." : parent)) {
    if (entry.compare(0, prefix.size(), prefix) != 0) continue;
    std::string digits = entry.substr(prefix.size());
    if (!digits.empty() && digits.back() == '~') digits.pop_back();
    // At most nine digits keep the number within an int, so stol cannot throw and the cast loses
    // nothing.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    // Another run's site on its way stays; this run's own name is free to take.
    if (pid != getpid() && (kill(pid, 0) == 0 || errno != ESRCH)) continue;
    RemoveTree(parent + entry);
  }
}

void RenameOver(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) != 0) throw HostError("Cannot rename", from, ErrnoReason());
}

}  // namespace quilo

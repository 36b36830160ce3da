/*
 * Reads, compares, creates and removes whole files and directory trees through POSIX calls. A path
 * that cannot be opened reads as empty or false, while a failed creation, rename or tree removal
 * raises HostError. New content is first written under a temporary name, and the caller then moves
 * it into place with RenameEntry. Temporary directories carry the process id in their name, by
 * which RemoveLeftoversBeside later tells abandoned ones from those still in use; it has to run
 * before this run makes its own entry, which it would remove too.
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
#include <cstdio>
#include <string>

#include "host/descriptor.hpp"
#include "host/file_names.hpp"
#include "host/host_error.hpp"
#include "host/text_writer.hpp"

namespace quilo {

EntryKind KindOf(const std::string& path) {
  struct stat info {};
  // A failure of lstat for whatever reason, such as a parent that may not be searched, gives kNone
  // just as a missing entry does.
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

bool HoldsEntries(const std::string& dir) {
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) return false;
  bool holds = false;
  while (dirent* entry = readdir(handle)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      holds = true;
      break;
    }
  }
  closedir(handle);
  return holds;
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) return names;
  while (dirent* entry = readdir(handle)) {
    // The kind comes with the name on most filesystems; where it does not, it is asked for.
    if (entry->d_type == DT_REG ||
        (entry->d_type == DT_UNKNOWN && KindOf(dir + "/" + entry->d_name) == EntryKind::kFile)) {
      names.emplace_back(entry->d_name);
    }
  }
  closedir(handle);
  std::sort(names.begin(), names.end());
  return names;
}

void MakeDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0777) != 0) throw HostError("Cannot create directory", path, ErrnoReason());
}

void MakeDirectoryLike(const std::string& path, const std::string& like) {
  MakeDirectory(path);
  struct stat model {};
  if (stat(like.c_str(), &model) != 0 || !S_ISREG(model.st_mode)) return;
  // Giving a file away usually needs privileges, so the group alone is tried next (-1 leaves the
  // owner alone). If both are refused, the directory keeps the owner and group it was created
  // with.
  if (chown(path.c_str(), model.st_uid, model.st_gid) != 0 &&
      chown(path.c_str(), static_cast<uid_t>(-1), model.st_gid) != 0) {
  }
  const mode_t mode = model.st_mode & 0777;
  // Shifting the read bits right by two gives the matching search bits: 0640 & 0444 is 0440,
  // shifted 0110, so the directory gets 0750. Unlike the mode given to mkdir, this one is not cut
  // by the umask.
  chmod(path.c_str(), mode | ((mode & 0444) >> 2));
}

std::string BytesOf(const std::string& path) {
  std::string bytes;
  Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.fd < 0) return bytes;
  char chunk[1 << 16];
  while (std::size_t got = ReadOrFail(file.fd, chunk, sizeof chunk, path)) bytes.append(chunk, got);
  return bytes;
}

bool HoldsBytes(const std::string& path, std::string_view bytes) {
  struct stat info {};
  // The size is compared first, so a page of another length is told apart without being opened.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::size_t>(info.st_size) != bytes.size())
    return false;
  Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.fd < 0) return false;
  // A page of the site is read whole in a few reads; one that changes meanwhile is written anew.
  std::string held(bytes.size() + 1, '\0');
  std::size_t got = 0;
  // A read may return less than was asked for, so reading goes on until the buffer is full or the
  // file ends.
  while (got < held.size()) {
    const std::size_t read = ReadOrFail(file.fd, held.data() + got, held.size() - got, path);
    if (read == 0) break;
    got += read;
  }
  return got == bytes.size() && std::string_view(held.data(), got) == bytes;
}

namespace {

// Writes the bytes to the open file and closes it; the file goes when it fails.
void WriteWhole(Descriptor& file, const std::string& path, std::string_view bytes, std::string_view shown) {
  try {
    WriteAll(file.fd, bytes.data(), bytes.size(), shown);
    // Closed by hand because some filesystems report a failed write only here. The descriptor is
    // marked as gone before the throw, so that it is not closed twice.
    const int closed = close(file.fd);
    file.fd = -1;
    if (closed != 0) throw HostError("Write error", shown, ErrnoReason());
  } catch (...) {
    unlink(path.c_str());
    throw;
  }
}

}  // namespace

std::string WriteReplacement(const std::string& target, std::string_view bytes, const std::string& like,
                             std::string_view shown) {
  std::string fresh;
  // Resolving the link first puts the new file beside the real one, so the later rename stays
  // within one directory and leaves the link itself standing.
  Descriptor file(OpenReplacement(LinkTarget(target), shown, fresh, like));
  WriteWhole(file, fresh, bytes, shown);
  return fresh;
}

void WriteNewFile(const std::string& path, std::string_view bytes, const std::string& like, std::string_view shown) {
  Descriptor file(OpenNewFile(path, shown, like));
  WriteWhole(file, path, bytes, shown);
}

void RenameEntry(const std::string& from, const std::string& to, std::string_view shown) {
  if (std::rename(from.c_str(), to.c_str()) != 0) throw HostError("Cannot replace", shown, ErrnoReason());
}

void RemoveTree(const std::string& path) {
  EntryKind kind = KindOf(path);
  if (kind == EntryKind::kNone) return;
  if (kind == EntryKind::kDirectory) {
    // EntriesOf has read and closed the directory before the first removal, so deleting does not
    // disturb the listing and no handle stays open through the recursion. ENOENT is accepted
    // below, since an entry that vanished meanwhile is what was wanted.
    for (const std::string& name : EntriesOf(path)) RemoveTree(path + "/" + name);
    if (rmdir(path.c_str()) != 0 && errno != ENOENT) throw HostError("Cannot remove", path, ErrnoReason());
    return;
  }
  if (unlink(path.c_str()) != 0 && errno != ENOENT) throw HostError("Cannot remove", path, ErrnoReason());
}

std::string NewEntryBeside(const std::string& parent, const std::string& name) {
  // `parent` is joined as it stands, so it is either empty or ends in a slash.
  return parent + "." + name + ".new-" + std::to_string(getpid());
}

void RemoveLeftoversBeside(const std::string& parent, const std::string& name) {
  const std::string prefix = "." + name + ".new-";
  for (const std::string& entry : EntriesOf(parent.empty() ? "." : parent)) {
    if (entry.compare(0, prefix.size(), prefix) != 0) continue;
    std::string digits = entry.substr(prefix.size());
    if (!digits.empty() && digits.back() == '~') digits.pop_back();
    // At most nine digits are taken, so the number fits both stol and a 32-bit pid_t;
    // ".x.new-123~" gives 123, while ".x.new-12a" is left alone.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    // Another run's site on its way stays; this run's own name is free to take.
    if (pid != getpid() && (kill(pid, 0) == 0 || errno != ESRCH)) continue;
    RemoveTree(parent + entry);
  }
}

void RemoveReplacementLeftovers(const std::string& dir, std::vector<std::string>& files) {
  std::erase_if(files, [&dir](const std::string& name) {
    if (!ReplacementOfARunGone(name)) return false;
    // The file goes before its name leaves the list; RemoveTree accepts one that is already gone.
    RemoveTree(dir + "/" + name);
    return true;
  });
}

}  // namespace quilo

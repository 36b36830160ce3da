#include "host/file_names.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "host/descriptor.hpp"
#include "host/host_error.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

bool HasCapital(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool EntryExists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// The entry of the directory `dir` ("" or ending in "/") that a name refers
// to: the exact one, else the first one with a capital letter that matches it
// without regard to case, else the one in small letters, else the name as written.
std::string EntryName(const std::string& dir, const std::string& name) {
  if (EntryExists(dir + name)) return name;
  const std::string folded = LowerAscii(name);
  if (DIR* handle = opendir(dir.empty() ? "." : dir.c_str())) {
    std::string found;
    while (dirent* entry = readdir(handle)) {
      std::string_view entryName = entry->d_name;
      if (entryName.size() == folded.size() && HasCapital(entryName) && LowerAscii(entryName) == folded) {
        found = entryName;
        break;
      }
    }
    closedir(handle);
    if (!found.empty()) return found;
  }
  if (name != folded && EntryExists(dir + folded)) return folded;
  return name;
}

std::string DirectoryKey(const std::string& dir) { return dir.empty() ? "." : dir; }

// A name taken apart: its directory as the host knows it (empty for the
// current one, else ending in "/"), and its last component as resolved.
struct ResolvedName {
  std::string dir;
  std::string entry;
  std::string Path() const { return dir + entry; }
};

// The host form of a directory part ("a/b/" or "/a/"), each component matched
// as entries are; directories that exist are remembered, as they do not come
// and go under a run. The history store's workers make scratch files side by side.
std::string ResolveDirectory(const std::string& dirPart, bool& exists) {
  static std::mutex knownMutex;
  static std::unordered_map<std::string, std::string> known;
  {
    std::lock_guard<std::mutex> lock(knownMutex);
    auto found = known.find(dirPart);
    if (found != known.end()) {
      exists = true;
      return found->second;
    }
  }
  std::string path = !dirPart.empty() && dirPart.front() == '/' ? "/" : "";
  exists = true;
  std::size_t start = path.size();
  while (start < dirPart.size()) {
    std::size_t slash = dirPart.find('/', start);
    std::string component = dirPart.substr(start, slash - start);
    start = slash + 1;
    if (component.empty()) continue;
    if (exists && component != "." && component != "..") {
      component = EntryName(path, component);
      exists = EntryExists(path + component);
    }
    path += component + "/";
  }
  if (exists) {
    std::lock_guard<std::mutex> lock(knownMutex);
    known.emplace(dirPart, path);
  }
  return path;
}

std::string Printable(std::string_view name) {
  std::string text;
  for (char c : name) text += c == '\0' ? std::string("\\0") : std::string(1, c);
  return text;
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A DOS-style name with "/" for every "\"; a NUL byte would cut the name
// short at the system's door and so name another file, and is refused.
std::string SlashedName(std::string_view dosName) {
  if (dosName.find('\0') != std::string_view::npos) {
    throw HostError("Invalid file name", Printable(dosName), "it holds a NUL byte");
  }
  std::string name(dosName);
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

ResolvedName Resolve(std::string_view dosName) {
  std::string name = SlashedName(dosName);
  std::string dirPart = DirectoryOf(name);
  ResolvedName resolved;
  resolved.entry = name.substr(dirPart.size());
  bool dirExists = false;
  resolved.dir = ResolveDirectory(dirPart, dirExists);
  if (dirExists && !resolved.entry.empty() && resolved.entry != "." && resolved.entry != "..") {
    resolved.entry = EntryName(resolved.dir, resolved.entry);
  }
  return resolved;
}

// The absolute path that a path of entries not there yet will have: its longest
// leading part that exists as the system resolves it, then the rest, whose
// entries the run's case-insensitive matching will find in small letters as well.
std::string PlannedPath(const std::string& path) {
  std::string absolute = path;
  if (absolute.empty() || absolute.front() != '/') {
    char cwd[PATH_MAX];
    absolute = std::string(getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".") + "/" + path;
  }
  std::vector<std::string> parts;
  for (std::size_t start = 0; start <= absolute.size();) {
    std::size_t slash = std::min(absolute.find('/', start), absolute.size());
    std::string part = absolute.substr(start, slash - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    start = slash + 1;
  }
  for (std::size_t kept = parts.size();; --kept) {
    std::string prefix;
    for (std::size_t i = 0; i < kept; ++i) prefix += "/" + parts[i];
    char resolved[PATH_MAX];
    if (realpath(prefix.empty() ? "/" : prefix.c_str(), resolved) != nullptr || kept == 0) {
      std::string planned = kept == 0 ? "" : resolved;
      if (planned == "/") planned.clear();
      for (std::size_t i = kept; i < parts.size(); ++i) {
        if (parts[i] == "..") {
          std::size_t slash = planned.find_last_of('/');
          planned.resize(slash == std::string::npos ? 0 : slash);
        } else {
          planned += "/" + LowerAscii(parts[i]);
        }
      }
      return planned.empty() ? "/" : planned;
    }
  }
}

}  // namespace

std::string ExactHostName(std::string_view dosName) {
  std::string name = SlashedName(dosName);
  std::string dirPart = DirectoryOf(name);
  bool exists = false;
  return ResolveDirectory(dirPart, exists) + name.substr(dirPart.size());
}

std::string LinkTarget(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    char link[4096];
    ssize_t length = readlink(path.c_str(), link, sizeof link);
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof link) break;
    std::string next(link, static_cast<std::size_t>(length));
    path = next.front() == '/' ? next : DirectoryOf(path) + next;
  }
  return path;
}

std::string HostName(std::string_view dosName) { return Resolve(dosName).Path(); }

std::string_view DirectoryPartOf(std::string_view name) {
  std::size_t separator = name.find_last_of("\\/");
  return separator == std::string_view::npos ? std::string_view() : name.substr(0, separator + 1);
}

bool NameExists(std::string_view name) { return EntryExists(HostName(name)); }

std::string UnreadableReason(std::string_view name) {
  std::string path = HostName(name);
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return errno == ENOENT ? "no such file" : ErrnoReason();
  if (S_ISDIR(status.st_mode)) return "it is a directory";
  if (!S_ISREG(status.st_mode)) return "it is no regular file";
  // Without O_NONBLOCK a file that became a FIFO since the look would hold the run here.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return ErrnoReason();
  close(fd);
  return {};
}

bool FileExists(std::string_view pattern) {
  std::string exact = ExactHostName(pattern);
  std::string last = LastComponent(exact);
  if (last.find_first_of("*?") == std::string::npos) return IsRegularFile(exact) || IsRegularFile(HostName(pattern));

  std::string dir = DirectoryKey(DirectoryOf(exact));
  if (last == "*.*") last = "*";
  std::string glob;
  for (char c : last) {
    if (c == '[') glob += '\\';
    glob += c;
  }
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) return false;
  bool found = false;
  while (dirent* entry = readdir(handle)) {
    if (fnmatch(glob.c_str(), entry->d_name, FNM_CASEFOLD) != 0) continue;
    if (IsRegularFile(DirectoryOf(exact) + entry->d_name)) {
      found = true;
      break;
    }
  }
  closedir(handle);
  return found;
}

bool RemoveFileIfPresent(std::string_view name) {
  std::string exact = ExactHostName(name);
  std::string path = exact;
  if (unlink(exact.c_str()) != 0) {
    if (errno != ENOENT) throw HostError("Cannot delete", name, ErrnoReason());
    ResolvedName resolved = Resolve(name);
    if (resolved.Path() == exact) return false;
    path = resolved.Path();
    if (unlink(path.c_str()) != 0) {
      if (errno == ENOENT) return false;
      throw HostError("Cannot delete", name, ErrnoReason());
    }
  }
  return true;
}

void RemoveFile(std::string_view name) {
  if (!RemoveFileIfPresent(name)) {
    errno = ENOENT;
    throw HostError("Cannot delete", name, ErrnoReason());
  }
}

void RenameFile(std::string_view from, std::string_view to) {
  ResolvedName source = Resolve(from);
  ResolvedName target = Resolve(to);
  if (rename(source.Path().c_str(), target.Path().c_str()) != 0) {
    throw HostError("Cannot rename", std::string(from) + " to " + std::string(to), ErrnoReason());
  }
}

FilePlace PlaceOf(std::string_view dosName) {
  FilePlace place;
  const std::string target = LinkTarget(HostName(dosName));
  struct stat info {};
  if (stat(target.c_str(), &info) == 0) {
    place.exists = true;
    place.regular = S_ISREG(info.st_mode);
    place.device = static_cast<std::uint64_t>(info.st_dev);
    place.inode = static_cast<std::uint64_t>(info.st_ino);
  } else {
    place.path = PlannedPath(target);
  }
  return place;
}

std::string WholePathOf(std::string_view dosName) { return PlannedPath(LinkTarget(HostName(dosName))); }

bool SameFile(const FilePlace& a, const FilePlace& b) {
  if (a.exists != b.exists) return false;
  if (!a.exists) return a.path == b.path;
  return a.regular && b.regular && a.device == b.device && a.inode == b.inode;
}

}  // namespace quilo

#include "host/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "host/host_error.hpp"
#include "host/scratch_files.hpp"

namespace {

constexpr std::size_t kReadChunk = 1 << 20;
constexpr std::size_t kSmallestRead = 4096;
constexpr std::size_t kWriteChunk = 1 << 18;

std::string Reason() { return std::strerror(errno); }

std::string FoldCase(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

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
  const std::string folded = FoldCase(name);
  if (DIR* handle = opendir(dir.empty() ? "." : dir.c_str())) {
    std::string found;
    while (dirent* entry = readdir(handle)) {
      std::string_view entryName = entry->d_name;
      if (entryName.size() == folded.size() && HasCapital(entryName) && FoldCase(entryName) == folded) {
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

// The directory part of a host path, ending in "/" (empty for the current directory).
std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string LastComponent(const std::string& path) { return path.substr(DirectoryOf(path).size()); }

// A name taken apart: its directory as the host knows it (empty for the
// current one, else ending in "/"), and its last component as resolved.
struct ResolvedName {
  std::string dir;
  std::string entry;
  std::string Path() const { return dir + entry; }
};

// The host form of a directory part ("a/b/" or "/a/"), each component matched
// as entries are; directories that exist are remembered, as they do not come
// and go under a run.
std::string ResolveDirectory(const std::string& dirPart, bool& exists) {
  static std::unordered_map<std::string, std::string> known;
  auto found = known.find(dirPart);
  if (found != known.end()) {
    exists = true;
    return found->second;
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
  if (exists) known.emplace(dirPart, path);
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

// The name in host form with its last component as written, for operations
// that try the exact entry before one that matches without regard to case.
std::string ExactName(std::string_view dosName) {
  std::string name = SlashedName(dosName);
  std::string dirPart = DirectoryOf(name);
  bool exists = false;
  return ResolveDirectory(dirPart, exists) + name.substr(dirPart.size());
}

}  // namespace

HostError::HostError(std::string_view operation, std::string_view file, std::string_view reason)
    : std::runtime_error(std::string(operation) + ": " + std::string(file) +
                         (reason.empty() ? std::string() : " (" + std::string(reason) + ")")) {}

HostError::HostError(std::string_view message) : std::runtime_error(std::string(message)) {}

std::string HostName(std::string_view dosName) { return Resolve(dosName).Path(); }

std::string_view DirectoryPartOf(std::string_view name) {
  std::size_t separator = name.find_last_of("\\/");
  return separator == std::string_view::npos ? std::string_view() : name.substr(0, separator + 1);
}

bool NameExists(std::string_view name) { return EntryExists(HostName(name)); }

std::string UnreadableReason(std::string_view name) {
  std::string path = HostName(name);
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return errno == ENOENT ? "no such file" : Reason();
  if (S_ISDIR(status.st_mode)) return "it is a directory";
  if (!S_ISREG(status.st_mode)) return "it is no regular file";
  // Without O_NONBLOCK a file that became a FIFO since the look would hold the run here.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Reason();
  close(fd);
  return {};
}

bool FileExists(std::string_view pattern) {
  std::string exact = ExactName(pattern);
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
  std::string exact = ExactName(name);
  std::string path = exact;
  if (unlink(exact.c_str()) != 0) {
    if (errno != ENOENT) throw HostError("Cannot delete", name, Reason());
    ResolvedName resolved = Resolve(name);
    if (resolved.Path() == exact) return false;
    path = resolved.Path();
    if (unlink(path.c_str()) != 0) {
      if (errno == ENOENT) return false;
      throw HostError("Cannot delete", name, Reason());
    }
  }
  return true;
}

void RemoveFile(std::string_view name) {
  if (!RemoveFileIfPresent(name)) {
    errno = ENOENT;
    throw HostError("Cannot delete", name, Reason());
  }
}

void RenameFile(std::string_view from, std::string_view to) {
  ResolvedName source = Resolve(from);
  ResolvedName target = Resolve(to);
  if (rename(source.Path().c_str(), target.Path().c_str()) != 0) {
    throw HostError("Cannot rename", std::string(from) + " to " + std::string(to), Reason());
  }
}

TextReader::TextReader(std::string_view name) : name_(name) {
  std::string path = ExactName(name);
  fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0 && errno == ENOENT) {
    std::string resolved = Resolve(name).Path();
    if (resolved != path) fd_ = open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  if (fd_ < 0) {
    throw HostError(errno == ENOENT ? "File not found" : "Cannot open", name, errno == ENOENT ? "" : Reason());
  }
  Prepare();
}

TextReader::TextReader(const ScratchFile& file) : name_(file.Name()) {
  // Its own descriptor: the reads take their place from the reader, not from the file.
  fd_ = file.Descriptor() < 0 ? -1 : fcntl(file.Descriptor(), F_DUPFD_CLOEXEC, 0);
  if (fd_ < 0) throw HostError("Cannot open", name_, Reason());
  Prepare();
}

void TextReader::Prepare() {
  // Only regular files are read: a FIFO or a device could block the run for good.
  // The non-blocking flag that guards the opening means nothing for a regular file.
  struct stat info {};
  if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd_);
    fd_ = -1;
    throw HostError("Cannot read", name_, S_ISDIR(info.st_mode) ? "it is a directory" : "not a regular file");
  }
  // A small file gets a buffer of its own size: clearing a full chunk for it
  // would cost more than reading it.
  std::size_t wanted = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)) + 1;
  buffer_.resize(std::clamp(wanted, kSmallestRead, kReadChunk));
}

TextReader::~TextReader() {
  if (fd_ >= 0) close(fd_);
}

bool TextReader::Fill() {
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  for (;;) {
    ssize_t got = pread(fd_, buffer_.data() + end_, buffer_.size() - end_, static_cast<off_t>(position_));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw HostError("Read error", name_, Reason());
    if (got == 0) eof_ = true;
    end_ += static_cast<std::size_t>(got);
    position_ += static_cast<std::uint64_t>(got);
    return got > 0;
  }
}

bool TextReader::ReadLine(std::string& line) {
  std::string_view view;
  if (!NextLine(view)) return false;
  line.assign(view);
  return true;
}

bool TextReader::NextLine(std::string_view& line) {
  std::size_t searched = begin_;
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const void* lf = std::memchr(buffer_.data() + searched, '\n', end_ - searched);
    if (lf != nullptr) {
      std::size_t length = static_cast<const char*>(lf) - start;
      consumed_ += length + 1;
      begin_ += length + 1;
      if (length > 0 && start[length - 1] == '\r') --length;
      line = std::string_view(start, length);
      return true;
    }
    if (eof_) break;
    std::size_t pending = end_ - begin_;
    Fill();
    searched = begin_ + pending;
  }
  return TakeRest(line);
}

bool TextReader::NextBlock(std::string_view& block) {
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const void* lf = end_ > begin_ ? memrchr(start, '\n', end_ - begin_) : nullptr;
    if (lf != nullptr) {
      std::size_t length = static_cast<const char*>(lf) - start + 1;
      consumed_ += length;
      begin_ += length;
      block = std::string_view(start, length);
      return true;
    }
    if (eof_) break;
    Fill();
  }
  return TakeRest(block);
}

bool TextReader::TakeRest(std::string_view& rest) {
  std::size_t length = end_ - begin_;
  consumed_ += length;
  const char* start = buffer_.data() + begin_;
  begin_ = end_;
  if (length > 0 && start[length - 1] == '\x1a') --length;
  if (length == 0) return false;
  rest = std::string_view(start, length);
  return true;
}

void TextReader::Seek(std::uint64_t offset) {
  position_ = offset;
  begin_ = end_ = 0;
  eof_ = false;
  consumed_ = offset;
}

std::string TextReader::ReadAt(std::uint64_t offset, std::size_t length) {
  std::string bytes(length, '\0');
  std::size_t done = 0;
  while (done < length) {
    ssize_t got = pread(fd_, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw HostError("Read error", name_, Reason());
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

namespace {

// The file that a write to the path reaches: symbolic links of the last
// component followed to the entry that they name, which need not exist yet.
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
          planned += "/" + FoldCase(parts[i]);
        }
      }
      return planned.empty() ? "/" : planned;
    }
  }
}

}  // namespace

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

bool TextWriter::OpenBeside(const std::string& target) {
  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return false;
  // Writing over a file that the user may not write stays refused.
  if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    throw HostError("Cannot create", name_, Reason());
  }
  static unsigned counter = 0;
  const std::string stem = DirectoryOf(target) + "." + LastComponent(target).substr(0, 200) + ".";
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    char unique[32];
    std::snprintf(unique, sizeof unique, "%xq%x", static_cast<unsigned>(getpid()), counter++);
    fresh_ = stem + unique;
    fd_ = open(fresh_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) {
      fresh_.clear();
      throw HostError("Cannot create", name_, Reason());
    }
  }
  if (fd_ < 0) {
    fresh_.clear();
    throw HostError("Cannot create", name_, "no free name beside it");
  }
  if (exists) {
    // Owner and group before the mode, as a change of owner may clear permission
    // bits; a user who may give neither keeps its own, as for a fresh file.
    if (fchown(fd_, old.st_uid, old.st_gid) != 0 && fchown(fd_, static_cast<uid_t>(-1), old.st_gid) != 0) {
    }
    fchmod(fd_, old.st_mode & 0777);
  }
  target_ = target;
  return true;
}

TextWriter::TextWriter(std::string_view name, Mode mode) : name_(name) {
  ResolvedName resolved = Resolve(name);
  std::string path = resolved.Path();
  if (mode == Mode::kReplace) {
    path = LinkTarget(path);
    if (OpenBeside(path)) {
      buffer_.reserve(kWriteChunk + 4096);
      return;
    }
  }
  int status = mode == Mode::kAppend ? O_APPEND : 0;
  // Opening without blocking keeps a FIFO without a reader from stopping the run;
  // writing then blocks as usual. A file appended to is one of the run's own in
  // TEMP, made before: a link put in its place is not followed.
  fd_ = open(path.c_str(),
             O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | status | (mode == Mode::kAppend ? O_NOFOLLOW : O_TRUNC), 0666);
  if (fd_ < 0) throw HostError("Cannot create", name, Reason());
  fcntl(fd_, F_SETFL, status);
  buffer_.reserve(kWriteChunk + 4096);
}

TextWriter::TextWriter(const ScratchFile& file) : name_(file.Name()) {
  fd_ = file.Descriptor() < 0 ? -1 : fcntl(file.Descriptor(), F_DUPFD_CLOEXEC, 0);
  if (fd_ < 0 || lseek(fd_, 0, SEEK_END) < 0) throw HostError("Cannot open", name_, Reason());
  buffer_.reserve(kWriteChunk + 4096);
}

TextWriter::~TextWriter() {
  if (fd_ >= 0) {
    // A replacing file that was not closed is incomplete: it goes, and the old one stays.
    if (fresh_.empty()) {
      try {
        Flush();
      } catch (const HostError&) {
        // the run is already failing; the first error is the one reported
      }
    }
    close(fd_);
  }
  if (!fresh_.empty()) unlink(fresh_.c_str());
}

void TextWriter::WriteLine(std::string_view line) {
  buffer_.append(line);
  buffer_.append("\r\n");
  if (buffer_.size() >= kWriteChunk) Flush();
}

void TextWriter::Write(std::string_view bytes) {
  // A large piece with nothing waiting before it goes out as it is, without a copy.
  if (buffer_.empty() && bytes.size() >= kWriteChunk) {
    WriteOut(bytes);
    return;
  }
  buffer_.append(bytes);
  if (buffer_.size() >= kWriteChunk) Flush();
}

void TextWriter::WriteOut(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = write(fd_, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) throw HostError("Write error", name_, Reason());
    done += static_cast<std::size_t>(put);
  }
}

void TextWriter::Flush() {
  try {
    WriteOut(buffer_);
  } catch (const HostError&) {
    buffer_.clear();
    throw;
  }
  buffer_.clear();
}

void TextWriter::Sync() {
  Flush();
  if (fsync(fd_) != 0) throw HostError("Write error", name_, Reason());
}

void TextWriter::Close() {
  if (fd_ < 0) return;
  Flush();
  int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) throw HostError("Write error", name_, Reason());
  if (fresh_.empty()) return;
  if (rename(fresh_.c_str(), target_.c_str()) != 0) throw HostError("Cannot replace", name_, Reason());
  fresh_.clear();
}

std::string ReadWholeFile(std::string_view name) {
  std::string path = HostName(name);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw HostError("File not found", name);
  std::string content;
  char chunk[65536];
  for (;;) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      close(fd);
      throw HostError("Read error", name, Reason());
    }
    if (got == 0) break;
    content.append(chunk, static_cast<std::size_t>(got));
  }
  close(fd);
  return content;
}

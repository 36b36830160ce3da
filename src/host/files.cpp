#include "host/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "host/host_error.hpp"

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

// A directory's entries by their case-folded names. It is built on the first
// name that matches no entry exactly and kept in step with the changes that
// this process makes, so that creating thousands of scratch files does not
// rescan the directory each time; a change by anyone else shows in the
// directory's modification time and makes it be built anew.
struct DirectoryIndex {
  timespec modified{};
  std::unordered_map<std::string, std::string> byFoldedName;
  bool foldedTwice = false;  // two entries differ only in case: one of them is not in the map
};

std::unordered_map<std::string, DirectoryIndex>& Indexes() {
  static std::unordered_map<std::string, DirectoryIndex> indexes;
  return indexes;
}

bool ModifiedAt(const std::string& dir, timespec& when) {
  struct stat info {};
  if (stat(dir.c_str(), &info) != 0) return false;
  when = info.st_mtim;
  return true;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

const DirectoryIndex* IndexOf(const std::string& dir) {
  timespec now{};
  if (!ModifiedAt(dir, now)) return nullptr;
  auto& indexes = Indexes();
  auto found = indexes.find(dir);
  if (found != indexes.end() && SameTime(found->second.modified, now)) return &found->second;
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) return nullptr;
  DirectoryIndex index;
  index.modified = now;
  while (dirent* entry = readdir(handle)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (!index.byFoldedName.emplace(FoldCase(name), name).second) index.foldedTwice = true;
  }
  closedir(handle);
  return &(indexes[dir] = std::move(index));
}

std::string ParentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string LastComponent(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps a built index in step with an entry that this process added or removed.
void NoteChange(const std::string& path, bool added) {
  std::string dir = ParentOf(path);
  auto& indexes = Indexes();
  auto found = indexes.find(dir);
  if (found == indexes.end()) return;
  std::string name = LastComponent(path);
  DirectoryIndex& index = found->second;
  if (added) {
    std::string& entry = index.byFoldedName[FoldCase(name)];
    if (!entry.empty() && entry != name) index.foldedTwice = true;
    entry = name;
  } else if (index.foldedTwice) {
    indexes.erase(found);  // the removed name may have hidden another one
    return;
  } else {
    auto entry = index.byFoldedName.find(FoldCase(name));
    if (entry != index.byFoldedName.end() && entry->second == name) index.byFoldedName.erase(entry);
  }
  if (!ModifiedAt(dir, found->second.modified)) indexes.erase(found);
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

}  // namespace

HostError::HostError(std::string_view operation, std::string_view file, std::string_view reason)
    : std::runtime_error(std::string(operation) + ": " + std::string(file) +
                         (reason.empty() ? std::string() : " (" + std::string(reason) + ")")) {}

HostError::HostError(std::string_view message) : std::runtime_error(std::string(message)) {}

std::string HostName(std::string_view dosName) {
  if (dosName.find('\0') != std::string_view::npos) {
    throw HostError("Invalid file name", Printable(dosName), "it holds a NUL byte");
  }
  std::string name(dosName);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  if (name.empty()) return name;

  std::string path = name.front() == '/' ? "/" : "";
  bool resolving = true;
  std::size_t start = path.size();
  while (start <= name.size()) {
    std::size_t slash = name.find('/', start);
    if (slash == std::string::npos) slash = name.size();
    std::string component = name.substr(start, slash - start);
    start = slash + 1;
    if (component.empty()) continue;
    if (!path.empty() && path.back() != '/') path += '/';
    if (resolving && component != "." && component != "..") {
      // keyed as NoteChange keys it, so that the index follows this process's own changes
      std::string dir = ParentOf(path + component);
      struct stat info {};
      if (lstat((path + component).c_str(), &info) != 0) {
        const DirectoryIndex* index = IndexOf(dir);
        auto found = index ? index->byFoldedName.find(FoldCase(component))
                           : std::unordered_map<std::string, std::string>::const_iterator{};
        if (index && found != index->byFoldedName.end()) {
          component = found->second;
        } else {
          resolving = false;  // nothing below a missing entry can exist
        }
      }
    }
    path += component;
  }
  if (name.back() == '/' && path.back() != '/') path += '/';
  return path;
}

bool FileExists(std::string_view pattern) {
  std::string name = HostName(pattern);
  std::string last = LastComponent(name);
  if (last.find_first_of("*?") == std::string::npos) return IsRegularFile(name);

  std::string dir = name.find('/') == std::string::npos ? "." : ParentOf(name);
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
    if (IsRegularFile(dir + "/" + entry->d_name)) {
      found = true;
      break;
    }
  }
  closedir(handle);
  return found;
}

void RemoveFile(std::string_view name) {
  std::string path = HostName(name);
  if (unlink(path.c_str()) != 0) throw HostError("Cannot delete", name, Reason());
  NoteChange(path, false);
}

bool RemoveFileIfPresent(std::string_view name) {
  std::string path = HostName(name);
  if (unlink(path.c_str()) != 0) {
    if (errno == ENOENT) return false;
    throw HostError("Cannot delete", name, Reason());
  }
  NoteChange(path, false);
  return true;
}

void RenameFile(std::string_view from, std::string_view to) {
  std::string source = HostName(from);
  std::string target = HostName(to);
  if (rename(source.c_str(), target.c_str()) != 0) {
    throw HostError("Cannot rename", std::string(from) + " to " + std::string(to), Reason());
  }
  NoteChange(source, false);
  NoteChange(target, true);
}

TextReader::TextReader(std::string_view name) : name_(name) {
  std::string path = HostName(name);
  fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    throw HostError(errno == ENOENT ? "File not found" : "Cannot open", name, errno == ENOENT ? "" : Reason());
  }
  struct stat info {};
  if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd_);
    fd_ = -1;
    throw HostError("Cannot read", name, S_ISDIR(info.st_mode) ? "it is a directory" : "not a regular file");
  }
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  // A small file gets a buffer of its own size: the stages open one file per
  // call, and clearing a full chunk for each of them would cost more than reading.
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
    ssize_t got = read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw HostError("Read error", name_, Reason());
    if (got == 0) eof_ = true;
    end_ += static_cast<std::size_t>(got);
    return got > 0;
  }
}

bool TextReader::ReadLine(std::string& line) {
  std::size_t searched = begin_;
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const void* lf = std::memchr(buffer_.data() + searched, '\n', end_ - searched);
    if (lf != nullptr) {
      std::size_t length = static_cast<const char*>(lf) - start;
      consumed_ += length + 1;
      begin_ += length + 1;
      if (length > 0 && start[length - 1] == '\r') --length;
      line.assign(start, length);
      return true;
    }
    if (eof_) break;
    std::size_t pending = end_ - begin_;
    Fill();
    searched = begin_ + pending;
  }
  std::size_t length = end_ - begin_;
  consumed_ += length;
  const char* start = buffer_.data() + begin_;
  begin_ = end_;
  if (length > 0 && start[length - 1] == '\x1a') --length;
  if (length == 0) return false;
  line.assign(start, length);
  return true;
}

void TextReader::Seek(std::uint64_t offset) {
  if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) throw HostError("Seek error", name_, Reason());
  begin_ = end_ = 0;
  eof_ = false;
  consumed_ = offset;
}

TextWriter::TextWriter(std::string_view name, Mode mode) : name_(name) {
  std::string path = HostName(name);
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (mode == Mode::kAppend ? O_APPEND : O_TRUNC);
  fd_ = open(path.c_str(), flags, 0666);
  if (fd_ < 0) throw HostError("Cannot create", name, Reason());
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  NoteChange(path, true);
  buffer_.reserve(kWriteChunk + 4096);
}

TextWriter::~TextWriter() {
  if (fd_ < 0) return;
  try {
    Flush();
  } catch (const HostError&) {
    // the run is already failing; the first error is the one reported
  }
  close(fd_);
}

void TextWriter::WriteLine(std::string_view line) {
  buffer_.append(line);
  buffer_.append("\r\n");
  if (buffer_.size() >= kWriteChunk) Flush();
}

void TextWriter::Write(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kWriteChunk) Flush();
}

void TextWriter::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t put = write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      buffer_.clear();
      throw HostError("Write error", name_, Reason());
    }
    done += static_cast<std::size_t>(put);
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

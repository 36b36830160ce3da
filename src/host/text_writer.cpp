#include "host/text_writer.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "host/descriptor.hpp"
#include "host/file_names.hpp"
#include "host/host_error.hpp"
#include "host/staged_outputs.hpp"
#include "host/working_files.hpp"

namespace quilo {

namespace {

constexpr std::size_t kWriteChunk = 1 << 18;

bool IsReplacementLeftover(std::string_view name) {
  // "." + the file's name + "." + the process in hex + "q" + a count in hex.
  if (name.size() < 5 || name.front() != '.') return false;
  const std::size_t q = name.rfind('q');
  const std::size_t dot = name.rfind('.', q == std::string_view::npos ? 0 : q);
  if (q == std::string_view::npos || dot == std::string_view::npos || dot == 0 || q == dot + 1 || q + 1 == name.size())
    return false;
  constexpr std::string_view kHex = "0123456789abcdef";
  if (name.substr(dot + 1, q - dot - 1).find_first_not_of(kHex) != std::string_view::npos) return false;
  if (name.substr(q + 1).find_first_not_of(kHex) != std::string_view::npos) return false;
  return q - dot - 1 <= 8;
}

}  // namespace

namespace {

// Gives the new file the owner, group and permission bits of `model`, as far as
// the user may: owner and group before the mode, as a change of owner may clear
// permission bits; a user who may give neither keeps its own, as for a fresh
// file. What the file has already is not given again (thousands of a site's pages
// are made at once).
void TakeOwnerAndMode(int fd, const struct stat& model) {
  struct stat made {};
  const bool known = fstat(fd, &made) == 0;
  if (!known || made.st_uid != model.st_uid || made.st_gid != model.st_gid) {
    if (fchown(fd, model.st_uid, model.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), model.st_gid) != 0) {
    }
    if (fstat(fd, &made) != 0) made.st_mode = ~model.st_mode;
  }
  if ((made.st_mode & 0777) != (model.st_mode & 0777)) fchmod(fd, model.st_mode & 0777);
}

}  // namespace

int OpenReplacement(const std::string& target, std::string_view shown, std::string& fresh, const std::string& like) {
  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  // Writing over a file that the user may not write stays refused.
  if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    throw HostError("Cannot create", shown, ErrnoReason());
  }
  static std::atomic<unsigned> counter{0};
  const std::string stem = DirectoryOf(target) + "." + LastComponent(target).substr(0, 200) + ".";
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char unique[32];
    std::snprintf(unique, sizeof unique, "%xq%x", static_cast<unsigned>(getpid()), counter++);
    fresh = stem + unique;
    fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      fresh.clear();
      throw HostError("Cannot create", shown, ErrnoReason());
    }
  }
  if (fd < 0) {
    fresh.clear();
    throw HostError("Cannot create", shown, "no free name beside it");
  }
  if (exists || (!like.empty() && stat(like.c_str(), &old) == 0 && S_ISREG(old.st_mode))) TakeOwnerAndMode(fd, old);
  return fd;
}

int OpenNewFile(const std::string& path, std::string_view shown, const std::string& like) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) throw HostError("Cannot create", shown, ErrnoReason());
  struct stat model {};
  if (!like.empty() && stat(like.c_str(), &model) == 0 && S_ISREG(model.st_mode)) TakeOwnerAndMode(fd, model);
  return fd;
}

bool ReplacementOfARunGone(std::string_view name) {
  if (!IsReplacementLeftover(name)) return false;
  const std::size_t q = name.rfind('q');
  const std::size_t dot = name.rfind('.', q);
  const pid_t pid = static_cast<pid_t>(std::stoul(std::string(name.substr(dot + 1, q - dot - 1)), nullptr, 16));
  return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

bool TextWriter::OpenBeside(const std::string& target) {
  struct stat old {};
  if (stat(target.c_str(), &old) == 0 && !S_ISREG(old.st_mode)) return false;
  fd_ = OpenReplacement(target, name_, fresh_);
  target_ = target;
  return true;
}

TextWriter::TextWriter(std::string_view name, Mode mode) : name_(name) {
  std::string path = HostName(name);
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
  fd_ =
      open(path.c_str(),
           O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | status | (mode == Mode::kAppend ? O_NOFOLLOW : O_TRUNC), 0666);
  if (fd_ < 0) throw HostError("Cannot create", name, ErrnoReason());
  fcntl(fd_, F_SETFL, status);
  buffer_.reserve(kWriteChunk + 4096);
}

TextWriter::TextWriter(std::string_view name, StagedOutputs* staged) : TextWriter(name, Mode::kReplace) {
  staged_ = staged;
}

TextWriter::TextWriter(const ScratchFile& file) : name_(file.Name()) {
  fd_ = file.Descriptor() < 0 ? -1 : fcntl(file.Descriptor(), F_DUPFD_CLOEXEC, 0);
  if (fd_ < 0 || lseek(fd_, 0, SEEK_END) < 0) throw HostError("Cannot open", name_, ErrnoReason());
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
    WriteAll(fd_, bytes.data(), bytes.size(), name_);
    return;
  }
  buffer_.append(bytes);
  if (buffer_.size() >= kWriteChunk) Flush();
}

void TextWriter::Flush() {
  try {
    WriteAll(fd_, buffer_.data(), buffer_.size(), name_);
  } catch (const HostError&) {
    buffer_.clear();
    throw;
  }
  buffer_.clear();
}

void TextWriter::Sync() {
  Flush();
  if (fsync(fd_) != 0) throw HostError("Write error", name_, ErrnoReason());
}

void TextWriter::Close() {
  if (fd_ < 0) return;
  Flush();
  int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) throw HostError("Write error", name_, ErrnoReason());
  if (fresh_.empty()) return;
  if (staged_ != nullptr) {
    staged_->AddFile(name_, std::move(fresh_), target_);
  } else if (rename(fresh_.c_str(), target_.c_str()) != 0) {
    throw HostError("Cannot replace", name_, ErrnoReason());
  }
  fresh_.clear();
}

bool WrittenInPlace(std::string_view name) {
  struct stat info {};
  return stat(HostName(name).c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

}  // namespace quilo

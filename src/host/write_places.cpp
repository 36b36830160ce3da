/*
 * Turns the results of stat and access queries into a sentence saying what would stop a write, or
 * an empty string. Names go from DOS form to host form, through LinkTarget where a link matters,
 * and end at the directory whose permissions count. WhyNotAWritableDirectory judges that directory
 * for the checks; DirectoryToMake moves the question one level up when the directory itself is
 * still missing.
 */
#include "host/write_places.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/descriptor.hpp"
#include "host/file_names.hpp"

namespace quilo {

namespace {

// A host directory path as a line shows it: "." for the current one.
std::string Shown(const std::string& directory) {
  if (directory.empty()) return ".";
  // The size test keeps the root as "/", while "www/" becomes "www".
  if (directory.size() > 1 && directory.back() == '/') return directory.substr(0, directory.size() - 1);
  return directory;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  // An empty path stands for the current directory; a path that stat cannot reach counts as no
  // directory.
  return stat(path.empty() ? "." : path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// What keeps the run from making entries in the host directory ("" or ending in "/").
std::string WhyNotAWritableDirectory(const std::string& directory) {
  const std::string path = directory.empty() ? "." : directory;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return "the directory " + Shown(directory) + " does not exist: create it";
    if (errno == ENOTDIR) return Shown(directory) + " is not a directory: name another place";
    return "the directory " + Shown(directory) + " cannot be looked into (" + ErrnoReason() + ")";
  }
  if (!S_ISDIR(info.st_mode)) return Shown(directory) + " is not a directory: name another place";
  // Making an entry needs both write and search permission, and AT_EACCESS asks for the effective
  // user, the one that file creation is judged by.
  if (faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    if (errno == EROFS)
      return "the directory " + Shown(directory) +
             " is on a read-only filesystem: mount it read-write, or name another place";
    return "the directory " + Shown(directory) +
           " is not writable for this user: give the user that directory, or name another place";
  }
  return {};
}

}  // namespace

std::string DirectoryToMake(std::string_view dosName) {
  const std::string directory = DirectoryOf(LinkTarget(HostName(dosName)));
  if (directory.empty() || IsDirectory(directory)) return {};
  // Without its final "/" the path names the directory as an entry, so DirectoryOf below yields
  // its parent: "a/www/" becomes "a/www", whose parent is "a/".
  const std::string path = Shown(directory);
  if (NameExists(path) || !IsDirectory(DirectoryOf(path))) return {};
  return path;
}

std::string WhyNotWritable(std::string_view dosName, bool directoryMayBeMade) {
  const std::string target = LinkTarget(HostName(dosName));
  struct stat info {};
  // When stat fails, as for a file not there yet, the directory alone decides.
  if (stat(target.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return "it is a directory: name a file";
    // A device or a FIFO is written in place, whatever its directory allows.
    if (!S_ISREG(info.st_mode)) return {};
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      return "the file is not writable for this user: give the user that file, or name another";
    }
  }
  // The missing directory would fail the last check, so its parent is judged instead.
  if (directoryMayBeMade && !DirectoryToMake(dosName).empty()) {
    return WhyNotAWritableDirectory(DirectoryOf(DirectoryToMake(dosName)));
  }
  return WhyNotAWritableDirectory(DirectoryOf(target));
}

std::string WhyNoFilesCanBeMadeWith(std::string_view dosPrefix) {
  return WhyNotAWritableDirectory(HostName(DirectoryPartOf(dosPrefix)));
}

std::string WhyNothingCanBeMadeBeside(std::string_view dosName) {
  return WhyNotAWritableDirectory(DirectoryOf(LinkTarget(HostName(dosName))));
}

std::string ShownName(std::string_view dosName) { return HostName(dosName); }

}  // namespace quilo

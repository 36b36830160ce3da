/*
 * Locks two directories for a maintenance run, the log's and the one where TEMP's names begin,
 * with exclusive flock locks. Both are resolved first, then put in a fixed order, then locked one
 * after the other against a single deadline. The locks bind only programs that ask for them too,
 * and they last as long as the descriptors that MaintenanceLock keeps.
 */
#include "host/maintenance_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "host/files.hpp"
#include "host/host_error.hpp"

namespace quilo {

namespace {

struct LockTarget {
  std::string path;
  struct stat info {};
};

// "/var/log/a.log" gives "/var/log", "/a.log" gives "/", and a bare "a.log" gives ".".
std::string ParentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

LockTarget TargetOf(const std::string& directory, std::string_view shownAs) {
  LockTarget target;
  char resolved[PATH_MAX];
  if (realpath(directory.c_str(), resolved) == nullptr) throw HostError("Cannot lock", shownAs, std::strerror(errno));
  target.path = resolved;
  if (stat(target.path.c_str(), &target.info) != 0) throw HostError("Cannot lock", shownAs, std::strerror(errno));
  return target;
}

// The process that holds a lock on the file, as the kernel lists it: "pid (name)".
std::string HolderOf(const struct stat& info) {
  std::ifstream locks("/proc/locks");
  char device[64];
  // Built to match the text in /proc/locks, with device numbers in hexadecimal and the inode in
  // decimal: device 8, 1 and inode 1234 make "08:01:1234".
  std::snprintf(device, sizeof device, "%02x:%02x:%llu", major(info.st_dev), minor(info.st_dev),
                static_cast<unsigned long long>(info.st_ino));
  std::string line;
  while (std::getline(locks, line)) {
    if (line.find("->") != std::string::npos) continue;  // a process waiting, not the holder
    std::istringstream fields(line);
    std::string number, kind, mode, access, pid, where;
    fields >> number >> kind >> mode >> access >> pid >> where;
    if (kind != "FLOCK" || where != device) continue;
    std::ifstream comm("/proc/" + pid + "/comm");
    std::string name;
    std::getline(comm, name);
    return "process " + pid + (name.empty() ? std::string() : " (" + name + ")");
  }
  return "another process";
}

}  // namespace

MaintenanceLock::~MaintenanceLock() {
  for (int fd : descriptors) close(fd);
}

MaintenanceLock LockMaintenance(std::string_view log, std::string_view temp, double waitSeconds) {
  std::string logPath = HostName(log);
  char resolved[PATH_MAX];
  // A log reached through a symbolic link is locked in the directory of the real file, so runs
  // using either name meet at the same lock. A log that does not exist yet keeps its unresolved
  // path.
  if (realpath(logPath.c_str(), resolved) != nullptr) logPath = resolved;
  // TEMP's directory: a TEMP that ends in the start of a name ("." or "tmp\q") begins names in it.
  std::string_view tempDirectory = DirectoryPartOf(temp);
  if (tempDirectory.empty()) tempDirectory = ".";
  std::vector<LockTarget> targets{TargetOf(ParentOf(logPath), log), TargetOf(HostName(tempDirectory), tempDirectory)};
  // Always in the same order, so that two runs that want both never wait for each other for good.
  std::sort(targets.begin(), targets.end(), [](const LockTarget& a, const LockTarget& b) {
    return std::pair(a.info.st_dev, a.info.st_ino) < std::pair(b.info.st_dev, b.info.st_ino);
  });
  // A second open of the same directory would conflict with the first even within this process,
  // and the run would wait for itself until the deadline.
  if (targets[0].info.st_dev == targets[1].info.st_dev && targets[0].info.st_ino == targets[1].info.st_ino) {
    targets.pop_back();
  }

  MaintenanceLock lock;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
  for (const LockTarget& target : targets) {
    int fd = open(target.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw HostError("Cannot lock", target.path, std::strerror(errno));
    // Handed over before the lock is tried, so that a throw below closes this descriptor and
    // releases a directory locked earlier.
    lock.descriptors.push_back(fd);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) throw HostError("Cannot lock", target.path, std::strerror(errno));
      // Checked only after a failed try, so a wait of 0 still makes one attempt on each directory.
      if (std::chrono::steady_clock::now() >= deadline) {
        throw BusyError("The log maintenance lock on " + target.path + " is held by " + HolderOf(target.info) +
                        "; the log was left as it is");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  return lock;
}

}  // namespace quilo

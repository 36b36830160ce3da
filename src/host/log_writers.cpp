/*
 * Finds the other processes that have a file open for writing by walking their descriptors under
 * /proc. Each descriptor is matched by device and inode, not by name, so the writers of a renamed
 * log are still found, and its flags tell writers from readers. HeldOpenForWriting takes one such
 * look; FindKeepOpenWriters repeats it and keeps the descriptors present every time.
 */
#include "host/log_writers.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <utility>

namespace quilo {

namespace {

using Holder = std::pair<int, int>;  // pid, descriptor

bool IsNumber(const char* text) {
  if (*text == '\0') return false;
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') return false;
  }
  return true;
}

// True when the descriptor's flags (octal in fdinfo) allow writing.
bool OpenForWriting(const std::string& fdinfo) {
  std::ifstream info(fdinfo);
  std::string key;
  while (info >> key) {
    if (key == "flags:") {
      std::string flags;
      info >> flags;
      // The low two bits are the access mode: 0 reads, 1 writes, 2 does both. Flags of 0102001
      // leave 1, a writer; 0100000 leaves 0.
      return (std::strtoul(flags.c_str(), nullptr, 8) & 3) != 0;
    }
  }
  return false;
}

// Every descriptor of another process open for writing on the file.
std::set<Holder> Holders(const FileIdentity& file, int& uninspectable) {
  std::set<Holder> holders;
  uninspectable = 0;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return holders;
  const int self = getpid();
  while (dirent* entry = readdir(proc)) {
    if (!IsNumber(entry->d_name)) continue;
    int pid = std::atoi(entry->d_name);
    // The run's own descriptors on the log must not count as a foreign writer.
    if (pid == self) continue;
    std::string dir = std::string("/proc/") + entry->d_name + "/fd";
    DIR* fds = opendir(dir.c_str());
    if (fds == nullptr) {
      // Only a refusal is counted; a process that ended since it was listed is passed over.
      if (errno == EACCES) ++uninspectable;
      continue;
    }
    while (dirent* fd = readdir(fds)) {
      if (!IsNumber(fd->d_name)) continue;
      struct stat info {};
      if (stat((dir + "/" + fd->d_name).c_str(), &info) != 0) continue;
      if (static_cast<std::uint64_t>(info.st_dev) != file.device ||
          static_cast<std::uint64_t>(info.st_ino) != file.inode) {
        continue;
      }
      std::string fdinfo = std::string("/proc/") + entry->d_name + "/fdinfo/" + fd->d_name;
      if (OpenForWriting(fdinfo)) holders.emplace(pid, std::atoi(fd->d_name));
    }
    closedir(fds);
  }
  closedir(proc);
  return holders;
}

std::string CommandName(int pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

}  // namespace

WriterSearch FindKeepOpenWriters(const FileIdentity& file) {
  WriterSearch search;
  std::set<Holder> holders = Holders(file, search.uninspectable);
  // A per-line writer is caught open now and then; one that is open at every
  // look over a second holds the file.
  constexpr int kLooks = 20;
  // The first look is already taken, so 19 more follow, 50 ms apart: at least 950 ms, or less once
  // no holder is left.
  for (int look = 1; look < kLooks && !holders.empty(); ++look) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int ignored = 0;
    std::set<Holder> again = Holders(file, ignored);
    std::set<Holder> still;
    for (const Holder& holder : holders) {
      // Holders can only drop out: a pair (812, 5) missing from one look is not taken up again
      // later.
      if (again.count(holder) != 0) still.insert(holder);
    }
    holders = std::move(still);
  }
  std::set<int> named;
  for (const Holder& holder : holders) {
    // A process that holds the file through two descriptors is listed once.
    if (named.insert(holder.first).second)
      search.keepOpen.push_back(LogWriter{holder.first, CommandName(holder.first)});
  }
  return search;
}

bool HeldOpenForWriting(const FileIdentity& file) {
  int uninspectable = 0;
  return !Holders(file, uninspectable).empty();
}

}  // namespace quilo

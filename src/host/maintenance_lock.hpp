#pragma once

#include <string_view>
#include <vector>

namespace quilo {

/// Exclusive locks on the directory that holds the log (a symbolic link
/// followed) and on the TEMP directory, so that no two runs maintain one log or
/// share one TEMP at the same time. The kernel lets go of them when the process
/// ends, however it ends.
struct MaintenanceLock {
  std::vector<int> descriptors;
  MaintenanceLock() = default;
  MaintenanceLock(const MaintenanceLock&) = delete;
  MaintenanceLock& operator=(const MaintenanceLock&) = delete;
  MaintenanceLock(MaintenanceLock&& other) noexcept : descriptors(std::move(other.descriptors)) {}
  ~MaintenanceLock();
};

/// Takes the locks for the log and the TEMP directory (DOS-style names; an empty
/// TEMP is the current directory), waiting up to `waitSeconds` for a run that
/// holds them; then throws HostError naming the lock and the process holding it.
MaintenanceLock LockMaintenance(std::string_view log, std::string_view temp, double waitSeconds);

}  // namespace quilo

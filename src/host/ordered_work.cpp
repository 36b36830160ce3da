#include "host/ordered_work.hpp"

#include <sched.h>

#include <algorithm>

namespace quilo {

unsigned WorkerThreads(unsigned most) {
  // The cores that this process may run on, which a container or taskset may make fewer than the machine's.
  cpu_set_t set;
  CPU_ZERO(&set);
  unsigned cores = sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<unsigned>(CPU_COUNT(&set))
                                                               : std::thread::hardware_concurrency();
  return cores <= 1 ? 0 : std::min(cores - 1, most);
}

}  // namespace quilo

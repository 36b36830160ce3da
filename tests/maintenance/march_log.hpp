#pragma once

#include <cstdio>
#include <string>

namespace quilo {

/// Lines of the days 01..20 Mar, numbered so that a lost or doubled one shows.
inline std::string MarchLog(int linesPerDay) {
  std::string text;
  for (int day = 1; day <= 20; ++day) {
    char stamp[8];
    std::snprintf(stamp, sizeof stamp, "%02d Mar", day);
    for (int i = 1; i <= linesPerDay; ++i) {
      text += std::string(stamp) + " 10:00:00  BINKD line " + std::to_string(i) + " of a busy day at the node\r\n";
    }
  }
  return text;
}

}  // namespace quilo

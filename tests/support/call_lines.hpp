#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "support/scratch.hpp"

namespace quilo {

/// One incoming call in English wording, each line ended by CR LF: `address`
/// calls on `day` ("01 Mar") at 10:00 and sends packet number `packet` of
/// `bytes` bytes in one second, in a session of five.
inline std::string IncomingCallLines(std::string_view day, std::string_view address, int packet, long long bytes) {
  const std::string d(day), a(address), b = std::to_string(bytes);
  std::string name = std::to_string(packet);
  name = std::string(4 - std::min<std::size_t>(4, name.size()), '0') + name + ".PKT";
  return CrLfLines({d + " 10:00:00 + Incoming call: 9600/ARQ", d + " 10:00:02 * " + a + ", using Skiff",
                    d + " 10:00:03 * RECV: [" + name + "] " + b + " OK: 00:01, " + b + " cps",
                    d + " 10:00:05 * # " + a + " [" + b + "/0] 00:00:05, avg " + std::to_string(bytes / 5) + " cps"});
}

/// Adds one incoming call of `address` in English wording on `day` ("01 Mar")
/// at `minute` of the day (taken modulo a day), 100 bytes in and 200 out.
inline void AddCall(std::vector<std::string>& log, const std::string& day, int minute, const std::string& address) {
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02d:%02d", minute / 60 % 24, minute % 60);
  log.push_back(day + " " + clock + ":00 + Incoming call: 33600/ARQ/V34");
  log.push_back(day + " " + clock + ":02 * " + address + "@fidonet, using Skiff 2.51/386");
  log.push_back(day + " " + clock + ":30 * # " + address + " [100/200] 00:00:28, avg 10 cps");
}

}  // namespace quilo

#pragma once

#include <cstdint>
#include <string>

namespace quilo {

/// What the pass over a call's lines gathers about the call: the call's session
/// record while it is being read (the model keeps it as a Call).
struct SessionRecord {
  std::string address;
  std::string sysop;
  std::string phone;
  std::string protocol;
  int aborted = 0;
  long long bytesIn = 0;
  long long bytesOut = 0;
  std::int32_t cps = 0;
  std::string startTime;
  std::string endTime;
  std::string onlineTime;
  std::string mailer;
  std::string station;
  int direction = 0;
  std::string protectedMark;
  bool operator==(const SessionRecord&) const = default;
};

}  // namespace quilo

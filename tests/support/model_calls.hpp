#pragma once

#include <cstdint>

#include "analysis/model.hpp"
#include "analysis/session_record.hpp"

/// A call of the model with a session record's texts and figures, its texts entered into `texts`.
inline Call CallOf(const SessionRecord& r, TextPool& texts) {
  Call call;
  call.address = texts.Add(r.address);
  call.sysop = texts.Add(r.sysop);
  call.phone = texts.Add(r.phone);
  call.protocol = texts.Add(r.protocol);
  call.startTime = texts.Add(r.startTime);
  call.endTime = texts.Add(r.endTime);
  call.onlineTime = texts.Add(r.onlineTime);
  call.mailer = texts.Add(r.mailer);
  call.bytesIn = r.bytesIn;
  call.bytesOut = r.bytesOut;
  call.cps = r.cps;
  call.aborted = static_cast<std::int8_t>(r.aborted);
  call.direction = static_cast<std::int8_t>(r.direction);
  call.protectedMark = r.protectedMark == "p" ? 'p' : ' ';
  return call;
}

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// One call of the window, condensed: one line of quilo.ses.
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
  int direction = 0;
  std::string protectedMark;
};

/// The quilo.ses line of a record: 14 fields joined by ",", texts in double
/// quotes (a quote inside a text written twice), numbers in plain decimal.
std::string FormatSessionRecord(const SessionRecord& record);

/// Reads a quilo.ses line back into a record; false when the line has fewer than 14 fields.
bool ParseSessionRecord(std::string_view line, SessionRecord& record);

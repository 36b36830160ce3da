#pragma once

#include <array>
#include <string>
#include <vector>

#include "text/dates.hpp"

/// Calls started in one hour of the day, by direction.
struct HourLoad {
  long long incoming = 0;
  long long outgoing = 0;
};

/// Bytes of the calls that started on one day (or in one week) of the window.
struct DayTraffic {
  CivilDate first;  ///< the day, or the first day of the week inside the window
  long long bytesIn = 0;
  long long bytesOut = 0;
};

/// One link's traffic, for the top ten.
struct LinkTraffic {
  std::string address;  ///< CP866, as the log has it
  long long bytesIn = 0;
  long long bytesOut = 0;
};

/// How many links announced one mailer on their first call of the window.
struct MailerUse {
  std::string mailer;  ///< CP866, as the log has it
  long long links = 0;
};

/// Everything the web page shows besides the reports' text.
struct WebFigures {
  CivilDate firstDay;  ///< the oldest day of the report window
  CivilDate lastDay;   ///< the report day
  long long days = 0;  ///< DAYS: the window's length (0: no day)
  // The head, with the meanings of the summary link statistics.
  long long sessionCount = 0;  ///< calls of the window (session records)
  long long outgoingCalls = 0;
  long long outgoingSessions = 0;
  long long incomingSessions = 0;
  long long abortedSessions = 0;
  long long outgoingSeconds = 0;
  long long incomingSeconds = 0;
  long long linkCount = 0;
  long long bytesIn = 0;
  long long bytesOut = 0;
  // The charts.
  std::array<HourLoad, 24> hours{};
  bool byWeek = false;           ///< traffic is drawn by week (a window of more than 62 days)
  std::vector<DayTraffic> traffic;  ///< oldest first
  std::vector<LinkTraffic> topLinks;  ///< at most ten, most traffic first
  std::vector<MailerUse> mailers;     ///< at most ten, most links first
};

/// The window of the most days that the traffic chart draws day by day.
inline constexpr long long kMostDailyBars = 62;

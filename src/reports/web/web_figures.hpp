#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/model.hpp"
#include "text/dates.hpp"
#include "text/split.hpp"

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
  long long callCount = 0;
  long long linkCount = 0;
  LinkTotals totals;  ///< of all links, as the summary link statistics show them
  // The charts.
  std::array<HourLoad, 24> hours{};
  bool byWeek = false;                ///< traffic is drawn by week (a window of more than 62 days)
  std::vector<DayTraffic> traffic;    ///< oldest first
  std::vector<LinkTraffic> topLinks;  ///< at most ten, most traffic first
  std::vector<MailerUse> mailers;     ///< at most ten, most links first
};

/// The window of the most days that the traffic chart draws day by day.
inline constexpr long long kMostDailyBars = 62;

/// The figures of the window: the calls by the hour and the day of their call-start
/// lines, the links by traffic and the mailers of the links' first calls.
WebFigures GatherWebFigures(const WindowModel& model, const CivilDate& endDay, const TextList& reportWindow);

#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/model.hpp"
#include "settings/report_window.hpp"
#include "text/dates.hpp"
#include "text/split.hpp"

namespace quilo {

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
  int days = 1;          ///< the days of the window that the bar covers (a week's oldest may have fewer than 7)
  bool running = false;  ///< it holds the day that the run falls on, which is not over yet
};

/// One link's traffic, for the top ten.
struct LinkTraffic {
  std::string address;  ///< CP866, as the log has it
  long long bytesIn = 0;
  long long bytesOut = 0;
  std::size_t link = 0;  ///< its index among the model's links
  std::string page{};    ///< the page that its bar links to, or none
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
/// lines, the links by traffic and the mailers of the links' first calls, over
/// the run's window. `today` is the day of the run: a window that ends on it ends
/// with a day not yet over.
WebFigures GatherWebFigures(const WindowModel& model, const RunSettings& run, const CivilDate& today);

/// The days of the window by their day stamps: the days back from the report day
/// of every stamp. A stamp has no year: one that the window holds twice names its newer day.
std::unordered_map<std::string_view, long long> DaysBackOfStamps(const TextList& reportWindow);

/// The empty bars of the traffic chart, oldest first: by day, or by week for a
/// window of more than kMostDailyBars days, in weeks that end on the report day.
std::vector<DayTraffic> TrafficSlots(long long days, const CivilDate& endDay, const CivilDate& today);

/// The bar of TrafficSlots that a day of so many days back from the report day falls into.
std::size_t SlotOfDaysBack(long long daysBack, long long days);

}  // namespace quilo

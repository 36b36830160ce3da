#pragma once

#include <array>
#include <string>
#include <string_view>

#include "settings/report_keys.hpp"
#include "text/dates.hpp"

namespace quilo {

// The page's own words, in UTF-8 (the page is written in UTF-8), in the
// language of the log.

/// The language of the page: that of the log's vocabulary.
enum class PageLanguage { kEnglish, kRussian };

/// Every word the page writes of its own.
struct PageWords {
  std::string_view htmlLang;
  std::string_view pageTitle;
  std::string_view window;
  std::string_view noDay;
  std::string_view outgoingCalls;
  std::string_view outgoingSessions;
  std::string_view incomingSessions;
  std::string_view abortedSessions;
  std::string_view links;
  std::string_view bytesIn;
  std::string_view bytesOut;
  std::string_view online;
  std::string_view charts;
  std::string_view reports;
  std::string_view noCalls;
  std::string_view digitGroup;  ///< between groups of three digits
  std::string_view decimalPoint;
  std::array<std::string_view, 7> byteUnits;  ///< B, kB, MB, GB, TB, PB, EB
  // The charts.
  std::string_view hourTitle;
  std::string_view hourAxis;
  std::string_view callsAxis;
  std::string_view incoming;
  std::string_view outgoing;
  std::string_view dayTitle;
  std::string_view weekTitle;
  std::string_view dayAxis;
  std::string_view weekAxis;
  std::string_view bytesAxis;
  std::string_view topTitle;
  std::string_view linkAxis;
  std::string_view bytesInOutAxis;
  std::string_view mailerTitle;
  std::string_view mailerAxis;
  std::string_view linksAxis;
  std::string_view noMailer;
  ByReport<std::string_view> reportNames;  ///< by report number (slot 0 unused)
  // Dates.
  std::array<std::string_view, 13> dayMonths;   ///< months 1..12 as a date writes them after the day
  std::array<std::string_view, 13> monthNames;  ///< months 1..12 as a heading names them
  // The head and the site's pages.
  std::string_view made;
  std::string_view contents;
  std::string_view indexPage;
  std::string_view partialDay;
  std::string_view partialWeek;
  std::string_view daysOf;       ///< "days of 7" after the count of a partial week's days
  std::string_view soFar;        ///< the day that the run itself falls on
  std::string_view linkTitle;    ///< before a link's address in its page's title
  std::string_view linkTraffic;  ///< the chart of a link's traffic
  std::string_view calls;
  std::string_view files;
  std::string_view sysop;
  std::string_view phone;
  std::string_view station;
  std::string_view mailer;
  std::string_view date;
  std::string_view time;
  std::string_view direction;
  std::string_view result;
  std::string_view protocol;
  std::string_view cps;
  std::string_view name;
  std::string_view size;
  std::string_view ok;
  std::string_view abortedResult;
  std::string_view incomingShort;  ///< a call's direction in a table
  std::string_view outgoingShort;
  std::string_view received;
  std::string_view sent;
  std::string_view months;  ///< the list of a long table's months
  std::string_view rows;    ///< after a count of rows
  std::string_view total;
  std::string_view address;
  std::string_view unprotected;
  std::string_view netmail;
  std::string_view arcmail;
  std::string_view tics;
  std::string_view other;
  std::string_view kilobytes;  ///< after a column of figures in kilobytes
  std::string_view sessions;
  std::string_view noRows;
  std::array<std::string_view, 4> topTenCaptions;  ///< on-line, in, out, CPS
  std::string_view wholeReport;                    ///< the link to a report's own page
  // The history of a store.
  std::string_view history;
  std::string_view monthTitle;
  std::string_view quarterTitle;
  std::string_view monthAxis;
  std::string_view quarterAxis;
  std::string_view quarter;  ///< "Q" before a quarter's number, or after it
  std::string_view period;
  std::string_view thisWindow;
  std::string_view windowBefore;
  std::string_view change;
};

/// The words of the page in its language.
const PageWords& WordsOf(PageLanguage language);

/// A date as the page writes it: "02 Mar 2026", "02 марта 2026".
std::string PageDate(const CivilDate& date, const PageWords& words);

/// A day without its year, for chart labels: "02 Mar", "02 мар".
std::string PageDay(const CivilDate& date, const PageWords& words);

/// A month as a heading names it: "March 2026", "Март 2026".
std::string PageMonth(int year, int month, const PageWords& words);

}  // namespace quilo

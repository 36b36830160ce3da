#pragma once

#include <array>
#include <string_view>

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
  std::array<std::string_view, 5> byteUnits;  ///< B, kB, MB, GB, TB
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
  std::array<std::string_view, 8> reportNames;  ///< reports 1..7 (slot 0 unused)
};

/// The words of the page in its language.
const PageWords& WordsOf(PageLanguage language);

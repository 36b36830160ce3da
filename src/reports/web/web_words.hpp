#pragma once

#include <array>
#include <string>
#include <string_view>

#include "settings/report_keys.hpp"
#include "settings/settings.hpp"
#include "text/dates.hpp"

namespace quilo {

// The page's own words, in UTF-8 (the page is written in UTF-8), in the
// language of the log.

/// One of the page's words: made only from a literal, and with no default, so
/// that a word left out of a language's list (or a name misspelt in its
/// designated initializer) stops the build instead of leaving a gap on a page.
class PageWord {
 public:
  template <std::size_t N>
  consteval PageWord(const char (&text)[N]) : text_(text, N - 1) {}  // NOLINT: a literal stands for its word
  constexpr operator std::string_view() const { return text_; }      // NOLINT: a word is its text
  constexpr std::string_view view() const { return text_; }
  friend constexpr bool operator==(PageWord word, std::string_view text) { return word.text_ == text; }

 private:
  std::string_view text_;
};

/// Every word the page writes of its own.
struct PageWords {
  PageWord htmlLang;
  PageWord pageTitle;
  PageWord window;
  PageWord noDay;
  PageWord outgoingCalls;
  PageWord outgoingSessions;
  PageWord incomingSessions;
  PageWord abortedSessions;
  PageWord links;
  PageWord bytesIn;
  PageWord bytesOut;
  PageWord online;
  PageWord charts;
  PageWord reports;
  PageWord noCalls;
  PageWord digitGroup;  ///< between groups of three digits
  PageWord decimalPoint;
  std::array<PageWord, 7> byteUnits;  ///< B, kB, MB, GB, TB, PB, EB
  // The charts.
  PageWord hourTitle;
  PageWord hourAxis;
  PageWord callsAxis;
  PageWord incoming;
  PageWord outgoing;
  PageWord dayTitle;
  PageWord weekTitle;
  PageWord dayAxis;
  PageWord weekAxis;
  PageWord bytesAxis;
  PageWord topTitle;
  PageWord linkAxis;
  PageWord bytesInOutAxis;
  PageWord mailerTitle;
  PageWord mailerAxis;
  PageWord linksAxis;
  PageWord noMailer;
  PageWord cutBars;                ///< under a chart whose longest bars are cut short
  PageWord scrollChart;            ///< over a chart wider than a phone's screen
  ByReport<PageWord> reportNames;  ///< by report number (slot 0 unused)
  // Dates.
  std::array<PageWord, 13> dayMonths;   ///< months 1..12 as a date writes them after the day
  std::array<PageWord, 13> monthNames;  ///< months 1..12 as a heading names them
  // The head and the site's pages.
  PageWord made;
  PageWord contents;
  PageWord indexPage;
  PageWord partialDay;
  PageWord partialWeek;
  PageWord daysOf;       ///< "days of 7" after the count of a partial week's days
  PageWord soFar;        ///< the day that the run itself falls on
  PageWord linkTitle;    ///< before a link's address in its page's title
  PageWord linkTraffic;  ///< the chart of a link's traffic
  PageWord calls;
  PageWord files;
  PageWord sysop;
  PageWord phone;
  PageWord station;
  PageWord mailer;
  PageWord date;
  PageWord time;
  PageWord duration;           ///< how long a transfer took
  PageWord transferDirection;  ///< a file sent or received
  PageWord sessionCodes;       ///< the history's codes of a call, which its legend explains
  PageWord codesLegend;        ///< the title of the page of that legend
  PageWord direction;
  PageWord result;
  PageWord protocol;
  PageWord cps;
  PageWord name;
  PageWord size;
  PageWord ok;
  PageWord abortedResult;
  PageWord incomingShort;  ///< a call's direction in a table
  PageWord outgoingShort;
  PageWord received;
  PageWord sent;
  PageWord months;  ///< the list of a long table's months
  PageWord rows;    ///< after a count of rows
  PageWord total;
  PageWord address;
  PageWord unprotected;
  PageWord netmail;
  PageWord dials;     ///< the failed calls' heads
  PageWord allDials;  ///< the store's count of every dial line, whatever it dialled
  PageWord busy;
  PageWord noAnswer;
  PageWord noCarrier;
  PageWord noDialTone;
  PageWord noReason;
  PageWord lastGoodCall;
  PageWord arcmail;
  PageWord tics;
  PageWord other;
  PageWord kilobytes;  ///< after a column of figures in kilobytes
  PageWord sessions;
  PageWord noRows;
  std::array<PageWord, 4> topTenCaptions;  ///< on-line, in, out, CPS
  PageWord ownPages;                       ///< the card that lists the reports on pages of their own
  PageWord everyLink;                      ///< the link to the page that lists the links
  // The history of a store.
  PageWord history;
  PageWord monthTitle;
  PageWord quarterTitle;
  PageWord monthAxis;
  PageWord quarterAxis;
  PageWord quarter;  ///< "Q" before a quarter's number, or after it
  PageWord period;
  PageWord thisWindow;
  PageWord windowBefore;
  PageWord change;
};

/// The words of the page in the log's language (LANGUAGE): the one place that
/// picks them, once a run; every page reads the words it gives.
const PageWords& WordsOf(Language language);

/// A date as the page writes it: "02 Mar 2026", "02 марта 2026".
std::string PageDate(const CivilDate& date, const PageWords& words);

/// A day without its year, for chart labels: "02 Mar", "02 мар".
std::string PageDay(const CivilDate& date, const PageWords& words);

/// A month as a heading names it: "March 2026", "Март 2026".
std::string PageMonth(int year, int month, const PageWords& words);

/// A month as a chart's axis names it, its name cut to three letters: "Mar 2026", "Мар 2026".
std::string PageShortMonth(int year, int month, const PageWords& words);

}  // namespace quilo

/*
 * Turns the words of the command line, today's date and the settings into the days that one run
 * reports on and the names of the files it writes. The period words are read first into a
 * ReportPeriod, which carries either a range or count of days or the reason for its refusal.
 * SettleRun then fills a RunSettings in steps that share its fields: the command tail gives the
 * day offset, the offset or the period gives the window, and the window's last day gives the tag
 * in dated file names. Days are compared and counted as day numbers and turned back into dates
 * only for text.
 */
#include "settings/report_window.hpp"

#include <algorithm>
#include <optional>

#include "settings/settings.hpp"
#include "text/numbers.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

// The report window's newest day stays inside the years 1..9999, where its
// "yyyymmdd" text keeps its eight digits.
constexpr CivilDate kFirstDay{1, 1, 1};
constexpr CivilDate kLastDay{9999, 12, 31};

// "yyyy-mm", a month that exists; nothing for any other text.
std::optional<CivilDate> ParseMonth(std::string_view text) {
  if (text.size() != 7 || text[4] != '-') return std::nullopt;
  // Each character is checked before any number is read, so a sign or a blank cannot pass as part
  // of a year or month: "2026-+2" is refused here.
  for (std::size_t i : {0, 1, 2, 3, 5, 6}) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  const int year = static_cast<int>(ReadInteger(text.substr(0, 4)));
  const int month = static_cast<int>(ReadInteger(text.substr(5, 2)));
  if (year < 1 || month < 1 || month > 12) return std::nullopt;
  return CivilDate{year, month, 1};
}

// The first day of the month after the one of `date`.
CivilDate NextMonth(const CivilDate& date) {
  return date.month == 12 ? CivilDate{date.year + 1, 1, 1} : CivilDate{date.year, date.month + 1, 1};
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Starts from a fresh period, so a refusal carries no half-read range or count of days, only its
// reason.
ReportPeriod RefusedPeriod(std::string why) {
  ReportPeriod period;
  period.refused = std::move(why);
  return period;
}

}  // namespace

ReportPeriod ReadPeriod(const std::vector<std::string>& words, const CivilDate& today) {
  std::optional<std::string> from, to, days, month, week;
  ReportPeriod period;
  for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
    const std::string& word = words[i];
    const std::string& value = words[i + 1];
    std::optional<std::string>* slot = word == "--from"    ? &from
                                       : word == "--to"    ? &to
                                       : word == "--days"  ? &days
                                       : word == "--month" ? &month
                                       : word == "--week"  ? &week
                                                           : nullptr;
    if (slot == nullptr) return RefusedPeriod(word + " chooses no period");
    if (slot->has_value()) return RefusedPeriod(word + " is given twice");
    *slot = value;
    // Rebuilt from the pairs: a switch with an empty value leaves no trailing blank, as in
    // "--week" or "--from 2026-02-01 --to 2026-02-05".
    period.shown += (period.shown.empty() ? "" : " ") + word + (value.empty() ? "" : " " + value);
  }
  if (words.empty()) return period;
  // --from and --to count as one kind, since together they describe one range; any other pairing
  // is refused.
  const int kinds = (from || to ? 1 : 0) + (days ? 1 : 0) + (month ? 1 : 0) + (week ? 1 : 0);
  if (kinds > 1) return RefusedPeriod(period.shown + ": choose one period");
  const long long todayNumber = DaysFromCivil(today);
  if (days) {
    const long long count = ReadInteger(*days);
    // At most six digits and nothing else: a sign, a blank or a longer number is refused whatever
    // ReadInteger made of it.
    const bool digits = !days->empty() && days->size() <= 6 &&
                        std::all_of(days->begin(), days->end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || count < 1 || count > kLongestPeriodDays) {
      return RefusedPeriod("--days " + *days + ": give the days of the window, 1 to " +
                           std::to_string(kLongestPeriodDays));
    }
    period.days = count;
    return period;
  }
  period.range = true;
  if (from || to) {
    if (!from) return RefusedPeriod("--to " + *to + " needs a --from");
    std::optional<CivilDate> first = ParseIsoDate(*from);
    if (!first) return RefusedPeriod("--from " + Quoted(*from) + " is no day: write it yyyy-mm-dd");
    // Without --to the range ends today, so a --from that lies in the future is refused below.
    std::optional<CivilDate> last = to ? ParseIsoDate(*to) : today;
    if (!last) return RefusedPeriod("--to " + Quoted(*to) + " is no day: write it yyyy-mm-dd");
    period.first = DaysFromCivil(*first);
    period.last = DaysFromCivil(*last);
    if (period.first > period.last) {
      return RefusedPeriod("--from " + FormatIsoDate(*first) + " comes after " + (to ? "--to " : "today, ") +
                           FormatIsoDate(*last));
    }
  } else if (month) {
    const CivilDate thisMonth{today.year, today.month, 1};
    // For "last", the day before the 1st lies in the previous month, whatever its length or year.
    // With today 2026-03-15 that is 2026-02-28; setting the day to 1 gives 2026-02-01, and the day
    // before the next month's 1st gives 2026-02-28 as the end.
    std::optional<CivilDate> first = month->empty()     ? thisMonth
                                     : *month == "last" ? AddDays(thisMonth, -1)
                                                        : ParseMonth(*month);
    if (!first) return RefusedPeriod("--month " + Quoted(*month) + " is no month: write it yyyy-mm, or last");
    first->day = 1;
    period.first = DaysFromCivil(*first);
    // This month is reported up to today; any other month whole.
    period.last = month->empty() ? todayNumber : DaysFromCivil(NextMonth(*first)) - 1;
  } else {
    if (!week->empty() && *week != "last") return RefusedPeriod("--week " + Quoted(*week) + ": only last follows it");
    // 1970-01-01 was a Thursday: day numbers 4 days on are Mondays.
    const long long monday = todayNumber - ((todayNumber % 7 + 7 + 3) % 7);
    // For day number 0, a Thursday, the remainder is (0 + 7 + 3) % 7 = 3, so Monday is -3 and this
    // week runs from -3 to 0; "last" gives -10 to -4. The added 7 keeps the remainder from going
    // negative for days before 1970.
    period.first = week->empty() ? monday : monday - 7;
    period.last = week->empty() ? todayNumber : monday - 1;
  }
  // Both ends belong to the period, so a range from a day to itself counts 1.
  const long long count = period.last - period.first + 1;
  if (count > kLongestPeriodDays) {
    return RefusedPeriod(period.shown + ": a period of " + GroupDigits(count) + " days; at most " +
                         GroupDigits(kLongestPeriodDays) + " (ten years)");
  }
  return period;
}

void ReadCommandLine(RunSettings& run, std::string_view commandTail) {
  // find_first_not_of gives npos for an empty or blank tail; the min turns that into the tail's
  // size, as substr throws for a start beyond the end. Upper case lets "/v" match too.
  std::string tail = UpperAscii(commandTail.substr(std::min(commandTail.size(), commandTail.find_first_not_of(' '))));
  TextList words(3);
  SplitText(tail, ' ', words);
  // The switch may stand before or after the offset: "/V 3" and "3 /V" both give offset 3 with the
  // browser on.
  if (words[1] == "/V") {
    run.viewSwitch = "ON";
    run.dayOffset = words[2];
  } else if (words[2] == "/V") {
    run.viewSwitch = "ON";
    run.dayOffset = words[1];
  } else {
    run.viewSwitch.clear();
    run.dayOffset = words[1];
  }
}

void ComputeReportWindow(RunSettings& run, const CivilDate& today) {
  run.today = today;
  long long todayNumber = DaysFromCivil(today);
  long long offset = ReadInteger(run.dayOffset);
  // A positive offset moves the end back from today, a negative one ahead. The bounds are the
  // offsets that land exactly on kLastDay and kFirstDay, so today minus the offset stays between
  // them.
  offset = std::clamp(offset, todayNumber - DaysFromCivil(kLastDay), todayNumber - DaysFromCivil(kFirstDay));
  long long endNumber = run.period.range ? run.period.last : todayNumber - offset;
  run.endDay = CivilFromDays(endNumber);
  run.reportDay = FormatDayStamp(run.endDay);
  run.dateTag = FormatDateTag(run.endDay);

  // A range brings its own length and ignores the offset; --days N replaces DAYS but still ends on
  // the offset's day.
  const long long days = run.period.range      ? run.period.last - run.period.first + 1
                         : run.period.days > 0 ? run.period.days
                                               : run.settings.days.value;
  // Three days ending on day 100 start on 98. With 0 days, first is one past last and the loop
  // below adds no stamp.
  run.days = WindowDayNumbers{endNumber - days + 1, endNumber, days};
  // Slot 0 is a filler, so that slot 1 holds the end day and slot i the day i - 1 days before it.
  run.reportWindow.assign(1, std::string());
  for (long long i = 1; i <= days; ++i) run.reportWindow.push_back(FormatDayStamp(CivilFromDays(endNumber - i + 1)));
}

void CompleteOutputNames(RunSettings& run) {
  using Kind = OutputName::Kind;
  for (const ReportKey& report : kReportKeys) {
    const auto number = static_cast<std::size_t>(report.number);
    const OutputName& output = run.settings.outStat[number].value;
    const std::string digit = std::to_string(report.number);
    std::string& name = run.reportName[number];
    switch (output.kind) {
      case Kind::kDefault: name = "quilo" + digit + ".out"; break;
      case Kind::kDated: name = run.dateTag + ".ou" + digit; break;
      // The bare digit marks a report as off, the same form that ReadOutputName accepts for OFF in
      // QUILO.CFG.
      case Kind::kOff: name = digit; break;
      case Kind::kNamed: name = output.name; break;
    }
  }
  // The web page has no default name: without one there is no page. OFF says the same.
  const OutputName& page = run.settings.htmlStat.value;
  run.pageName = page.kind == Kind::kDated ? run.dateTag + ".htm" : page.kind == Kind::kNamed ? page.name : "";
}

// The order of the calls matters: the window needs the day offset from the command tail, and the
// names need the window's dateTag. A refusal in `period` is not looked at here, and
// `configuration` is left for the caller to fill.
RunSettings SettleRun(const Settings& settings, std::string_view commandTail, const CivilDate& today,
                      const ReportPeriod& period) {
  RunSettings run;
  run.settings = settings;
  run.period = period;
  run.language = LogLanguageOf(settings.language.value);
  ReadCommandLine(run, commandTail);
  ComputeReportWindow(run, today);
  CompleteOutputNames(run);
  return run;
}

// Adds no separator of its own: SetTemp has already ended a directory of two or more characters in
// "\".
std::string ScratchName(const RunSettings& run, std::string_view name) {
  return run.settings.temp.value + std::string(name);
}

bool BrowserWanted(const RunSettings& run) { return run.viewSwitch == "ON" || run.settings.viewer.value; }

}  // namespace quilo

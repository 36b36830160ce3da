#include "settings/settings.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <vector>

#include "host/files.hpp"
#include "text/numbers.hpp"
#include "text/split.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

// A line longer than this is no setting: no file name or number is as long.
constexpr std::size_t kLongestLine = 4096;

// The most characters of a line that a finding quotes.
constexpr std::size_t kQuoted = 60;

// One value on its way into the settings, with what the finding of its line needs.
struct Value {
  std::string keyword;  ///< upper case
  std::string text;     ///< after the comma rule
  int line = 0;
  std::vector<Finding>* findings = nullptr;
  std::string written;  ///< as the line has it, commas and all

  void Warn(std::string reason) const { findings->push_back({Finding::Kind::kWarning, line, std::move(reason)}); }
  void Refuse(std::string reason) const { findings->push_back({Finding::Kind::kRefusal, line, std::move(reason)}); }
};

// A text as a finding quotes it: between quotes, at most kQuoted characters,
// control bytes as "?" so that a finding stays one line of plain text.
std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text.substr(0, kQuoted)) {
    quoted += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  }
  quoted += text.size() > kQuoted ? "'..." : "'";
  return quoted;
}

template <typename T>
void Take(Setting<T>& setting, const Value& value, T typed) {
  setting.value = std::move(typed);
  setting.text = value.text;
  setting.line = value.line;
}

// A file name: the blanks around it are part of it, which is seldom what was meant.
void WarnOfBlanks(const Value& value, bool leadingCount = true) {
  const std::string& text = value.text;
  if (text.empty() || TrimBlanks(text).empty()) return;
  if (text.back() == ' ') {
    value.Warn(value.keyword + " " + Quoted(text) + " ends in a blank, which is part of the file name");
  } else if (leadingCount && text.front() == ' ') {
    value.Warn(value.keyword + " " + Quoted(text) + " begins with a blank, which is part of the file name");
  }
}

void SetName(Setting<std::string>& setting, const Value& value) {
  WarnOfBlanks(value);
  Take(setting, value, value.text);
}

void SetText(Setting<std::string>& setting, const Value& value) { Take(setting, value, value.text); }

// Every scratch name is the TEMP text followed by the file's own name: a
// directory without its "\" gets one, and blanks at either end go.
void SetTemp(Setting<std::string>& setting, const Value& value) {
  WarnOfBlanks(value, false);
  std::string temp = value.text;
  if (temp.size() > 1 && temp.back() != '\\') temp += '\\';
  Take(setting, value, std::string(TrimBlanks(temp)));
}

bool IsLetter(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 0x80 && u <= 0xAF) || (u >= 0xE0 && u <= 0xF7);
}

// True when the text is blanks, or blanks, one word of letters and blanks: "5 days" names its unit.
bool IsBlanksAndAWord(std::string_view rest) {
  if (TrimBlanks(rest).empty()) return true;
  if (rest.front() != ' ') return false;
  std::string_view word = TrimBlanks(rest);
  return std::all_of(word.begin(), word.end(), IsLetter);
}

// A number of days. `off` says what a 0 means for the run ("the window is empty").
// `removesLines`: the setting decides which lines leave the log, so a number
// that reads as another than written is refused instead of taken.
long long ReadDays(const Value& value, std::string_view off, bool removesLines) {
  const std::string& text = value.text;
  const std::string what = value.keyword + " " + Quoted(text);
  if (!StartsWithNumber(text)) {
    value.Warn(what + " reads as 0: " + std::string(off));
    return 0;
  }
  long long days = ReadInteger(text);
  std::string_view rest = std::string_view(text).substr(NumberLength(text));
  // "1,000" keeps its "1" by the comma rule: for days that remove lines, that is no reading.
  if (removesLines && value.written != text) {
    value.Refuse(value.keyword + " " + Quoted(value.written) + " reads as " + std::to_string(days) +
                 ": write the days as a number alone");
    return 0;
  }
  if (!TrimBlanks(rest).empty()) {
    if (removesLines && !IsBlanksAndAWord(rest)) {
      value.Refuse(what + " reads as " + std::to_string(days) + ": write the days as a number alone");
      return 0;
    }
    value.Warn(what + " reads as " + std::to_string(days));
  }
  if (days < 0) {
    value.Warn(what + " reads as 0: " + std::string(off));
    return 0;
  }
  return days;
}

// The minutes the archiver may take: 0, which gives it kArchiverMinutes, when
// the text has no positive number.
double ReadMinutes(const Value& value) {
  const std::string& text = value.text;
  const std::string what = value.keyword + " " + Quoted(text);
  char fallback[64];
  std::snprintf(fallback, sizeof fallback, ": the archiver may take %g minutes", kArchiverMinutes);
  if (!StartsWithNumber(text)) {
    value.Warn(what + " reads as 0" + fallback);
    return 0;
  }
  double minutes = ReadNumber(text);
  std::string_view rest = std::string_view(text).substr(NumberLength(text));
  char reads[64];
  std::snprintf(reads, sizeof reads, " reads as %g", minutes);
  if (minutes <= 0) {
    value.Warn(what + reads + fallback);
    return 0;
  }
  if (!IsBlanksAndAWord(rest)) value.Warn(what + reads);
  return minutes;
}

// The threads that analyse the window: 0, one for each core, when the text has no number above 0.
long long ReadThreads(const Value& value) {
  const std::string& text = value.text;
  const std::string what = value.keyword + " " + Quoted(text);
  const std::string perCore = ": a thread for each core";
  if (!StartsWithNumber(text)) {
    if (!TrimBlanks(text).empty()) value.Warn(what + " reads as 0" + perCore);
    return 0;
  }
  const long long threads = ReadInteger(text);
  if (threads < 0) {
    value.Warn(what + " reads as 0" + perCore);
    return 0;
  }
  if (threads > kMostThreads) {
    value.Warn(what + " reads as " + std::to_string(kMostThreads));
    return kMostThreads;
  }
  if (!TrimBlanks(std::string_view(text).substr(NumberLength(text))).empty()) {
    value.Warn(what + " reads as " + std::to_string(threads));
  }
  return threads;
}

OutputName ReadOutputName(const Value& value, int report) {
  std::string upper = UpperAscii(value.text);
  if (value.text.empty()) return {};
  if (upper == "DATE") return {OutputName::Kind::kDated, {}};
  // A report named by its own digit is the one that OFF switches off.
  if (upper == "OFF" || (report > 0 && value.text == std::to_string(report))) return {OutputName::Kind::kOff, {}};
  WarnOfBlanks(value);
  return {OutputName::Kind::kNamed, value.text};
}

ArchiverKind ReadArchiverKind(std::string_view text) {
  std::string kind = UpperAscii(TrimBlanks(text));
  if (kind == "RAR") return ArchiverKind::kRar;
  if (kind == "ARJ") return ArchiverKind::kArj;
  if (kind == "HA") return ArchiverKind::kHa;
  if (kind == "ZIP") return ArchiverKind::kZip;
  return ArchiverKind::kUnknown;
}

void SetLanguage(Settings& s, const Value& value) {
  Language language = value.text == "ENG" ? Language::kEnglish : Language::kRussian;
  // RUS (or any letter case of it) says Russian on purpose; anything else not
  // exactly ENG is most often an English log read with the wrong words.
  if (language == Language::kRussian && UpperAscii(TrimBlanks(value.text)) != "RUS") {
    value.Warn("LANGUAGE " + Quoted(value.text) + " is not exactly ENG: the log is read with the Russian words");
  }
  Take(s.language, value, language);
}

// VIEWER YES or a blank after ON reads as off: said, since nothing else shows
// that the browser was wanted.
void SetViewer(Settings& s, const Value& value) {
  const std::string word = UpperAscii(value.text);
  if (!word.empty() && word != "ON" && word != "OFF") {
    value.Warn("VIEWER " + Quoted(value.text) + " is not ON: the call browser stays closed");
  }
  Take(s.viewer, value, word == "ON");
}

// "1 3 5+" puts reports 1 and 3 on the index page and report 5 on a page of its
// own; NONE puts none on the site; no value leaves the choice to OUTSTAT1..7.
SiteReports ReadSiteReports(const Value& value) {
  SiteReports places{};
  std::string_view text = TrimBlanks(value.text);
  if (text.empty()) return places;
  std::fill(places.begin() + 1, places.end(), SitePlace::kNone);
  if (UpperAscii(text) == "NONE" || UpperAscii(text) == "OFF") return places;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.find(' ', start), text.size());
    std::string_view word = text.substr(start, end - start);
    start = end + 1;
    if (word.empty()) continue;
    bool ownPage = word.size() == 2 && word[1] == '+';
    if ((word.size() == 1 || ownPage) && word[0] >= '1' && word[0] < '1' + kReportCount) {
      places[static_cast<std::size_t>(word[0] - '0')] = ownPage ? SitePlace::kPage : SitePlace::kIndex;
    } else {
      value.Warn("HTMLREPORTS " + Quoted(value.text) + ": " + Quoted(word) + " is no report 1 to " +
                 std::to_string(kReportCount) + " (a \"+\" after one gives it a page of its own); it is left out");
    }
  }
  return places;
}

// What each keyword sets. A new keyword is a field of Settings and a line here;
// the keywords of the reports' files come from kReportKeys.
struct Keyword {
  std::string_view word;
  void (*set)(Settings&, const Value&) = nullptr;
  int report = 0;  ///< for a report's keyword: the report whose file it names

  void Set(Settings& s, const Value& value) const {
    if (report > 0) {
      Take(s.outStat[static_cast<std::size_t>(report)], value, ReadOutputName(value, report));
    } else {
      set(s, value);
    }
  }
};

const Keyword kKeywords[] = {
    {"LOG", [](Settings& s, const Value& v) { SetName(s.log, v); }},
    {"TEMP", [](Settings& s, const Value& v) { SetTemp(s.temp, v); }},
    {"OUT", [](Settings& s, const Value& v) { SetText(s.out, v); }},
    {"LANGUAGE", SetLanguage},
    {"CUTLOG", [](Settings& s, const Value& v) { Take(s.cutLog, v, ReadDays(v, "the log is not cut", true)); }},
    {"ALLSTAT", [](Settings& s, const Value& v) { SetName(s.allStat, v); }},
    {"ARCLOG", [](Settings& s, const Value& v) { Take(s.arcLog, v, ReadDays(v, "nothing is archived", true)); }},
    {"ARCFILE", [](Settings& s, const Value& v) { SetName(s.arcFile, v); }},
    {"ARCPATH", [](Settings& s, const Value& v) { SetText(s.arcPath, v); }},
    {"VIEWER", SetViewer},
    {"ARC", [](Settings& s, const Value& v) { Take(s.arc, v, ReadArchiverKind(v.text)); }},
    {"DAYS",
     [](Settings& s, const Value& v) {
       Take(s.days, v, std::min(ReadDays(v, "the window is empty", false), kMostWindowDays));
     }},
    {"HTMLSTAT", [](Settings& s, const Value& v) { Take(s.htmlStat, v, ReadOutputName(v, 0)); }},
    {"HTMLTITLE", [](Settings& s, const Value& v) { SetText(s.htmlTitle, v); }},
    {"HTMLREPORTS", [](Settings& s, const Value& v) { Take(s.htmlReports, v, ReadSiteReports(v)); }},
    {"HISTORY",
     [](Settings& s, const Value& v) {
       std::string name(TrimBlanks(v.text));
       Take(s.history, v, UpperAscii(name) == "OFF" ? std::string() : name);
     }},
    {"ARCTIME", [](Settings& s, const Value& v) { Take(s.arcTime, v, ReadMinutes(v)); }},
    {"THREADS", [](Settings& s, const Value& v) { Take(s.threads, v, ReadThreads(v)); }},
};

const std::vector<Keyword>& AllKeywords() {
  static const std::vector<Keyword> kAll = [] {
    std::vector<Keyword> all(std::begin(kKeywords), std::end(kKeywords));
    for (const ReportKey& report : kReportKeys) all.push_back({report.keyword, nullptr, report.number});
    return all;
  }();
  return kAll;
}

const Keyword* KeywordNamed(std::string_view word) {
  for (const Keyword& k : AllKeywords()) {
    if (k.word == word) return &k;
  }
  return nullptr;
}

// True when the text holds UTF-8 sequences of two or more bytes and nothing that UTF-8 forbids.
bool LooksLikeUtf8(std::string_view text) {
  bool multibyte = false;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t length = c < 0x80                 ? 1
                         : c >= 0xC2 && c <= 0xDF ? 2
                         : c >= 0xE0 && c <= 0xEF ? 3
                         : c >= 0xF0 && c <= 0xF4 ? 4
                                                  : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    multibyte = multibyte || length > 1;
    i += length;
  }
  return multibyte;
}

// A line that sets nothing: why, when it looks like a setting.
void WarnOfUnsetLine(std::string_view line, const Value& at) {
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (at.line == 1 && line.starts_with(kByteOrderMark)) {
    at.Warn("a UTF-8 byte order mark: QUILO.CFG is read as CP866, and this line sets nothing");
    return;
  }
  if (line.front() == ' ' || line.front() == '\t') {
    std::string_view word = line.substr(std::min(line.size(), line.find_first_not_of(" \t")));
    word = word.substr(0, word.find_first_of(" \t"));
    if (KeywordNamed(UpperAscii(word)) != nullptr) {
      at.Warn(Quoted(line) + " sets nothing: a keyword must begin its line");
    }
    return;
  }
  std::string_view word = line.substr(0, line.find(' '));
  std::size_t joint = word.find_first_of("=\t");
  if (joint != std::string_view::npos && KeywordNamed(UpperAscii(word.substr(0, joint))) != nullptr) {
    at.Warn(Quoted(line) + " sets nothing: one blank, not " + (word[joint] == '=' ? "\"=\"" : "a tab") +
            ", follows the keyword");
    return;
  }
  at.Warn("unknown keyword " + Quoted(word) + ": the line sets nothing");
}

void CheckTheWhole(const Settings& s, std::vector<Finding>& findings) {
  const long long cut = s.cutLog.value;
  const long long arc = s.arcLog.value;
  auto add = [&](Finding::Kind kind, int line, std::string text) { findings.push_back({kind, line, std::move(text)}); };
  if (cut > 0 && arc > cut) {
    add(Finding::Kind::kWarning, s.cutLog.line,
        "CUTLOG " + std::to_string(cut) + " is below ARCLOG " + std::to_string(arc) + ": the lines older than " +
            std::to_string(cut) + (cut == 1 ? " day" : " days") + " leave the log, all of them into the archive");
  }
  if (arc <= 0) return;
  if (TrimBlanks(s.arcFile.text).empty()) {
    add(Finding::Kind::kRefusal, s.arcFile.line != 0 ? s.arcFile.line : s.arcLog.line,
        "ARCLOG " + std::to_string(arc) + " archives old lines, but ARCFILE names no archive");
  }
  if (s.arc.value == ArchiverKind::kUnknown) {
    add(Finding::Kind::kRefusal, s.arc.line != 0 ? s.arc.line : s.arcLog.line,
        s.arc.line != 0
            ? "ARC " + Quoted(s.arc.text) + " is none of RAR, ARJ, HA, ZIP"
            : "ARCLOG " + std::to_string(arc) + " archives old lines, but no ARC names RAR, ARJ, HA or ZIP");
  }
}

// A line that no text file of settings holds ends the reading at once.
void RefuseNonText(std::string_view line, int number, std::string_view file) {
  auto refuse = [&](const std::string& reason) {
    throw SettingsError(FindingLine({Finding::Kind::kRefusal, number, reason}, file));
  };
  if (line.size() > kLongestLine) {
    refuse("a line of " + std::to_string(line.size()) + " bytes: QUILO.CFG is no text file of settings");
  }
  for (char c : line) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 && c != '\t') {
      refuse((u == 0 ? std::string("a NUL byte") : "the control byte " + std::to_string(u)) +
             ": QUILO.CFG is no text file of settings");
    }
  }
}

}  // namespace

std::string FindingLine(const Finding& finding, std::string_view file) {
  // A default (no line sets it) is named by the file alone.
  return std::string(file) + ":" + (finding.line > 0 ? std::to_string(finding.line) + ": " : std::string(" ")) +
         finding.text;
}

bool HasRefusal(const std::vector<Finding>& findings) {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& f) { return f.kind == Finding::Kind::kRefusal; });
}

ReadSettings ParseConfiguration(const LineSource& lines, std::string_view file) {
  ReadSettings read;
  std::map<std::string_view, int> setAt;
  std::string_view line;
  for (int number = 1; lines(line); ++number) {
    // A last line whose LF is missing still ends in its CR.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    RefuseNonText(line, number, file);
    // Empty lines, blank ones and comments are quiet; any other line that names no keyword sets nothing.
    if (TrimBlanks(line).empty() || line.front() == ';' || line.front() == '#') continue;
    std::size_t blank = line.find(' ');
    std::string_view keyword = line.substr(0, blank);
    Value value{UpperAscii(keyword),
                std::string(blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1)),
                number,
                &read.findings,
                {}};
    value.written = value.text;
    // A value with commas keeps its first piece only: the rest of the program
    // expects values without commas.
    if (std::count(line.begin(), line.end(), ',') > 0) {
      TextList pieces(3);
      value.text = CommaSplit(value.text, pieces, 2) >= 1 ? pieces[1] : std::string();
    }
    const Keyword* known = KeywordNamed(value.keyword);
    if (known == nullptr) {
      WarnOfUnsetLine(line, value);
      continue;
    }
    if (LooksLikeUtf8(line)) value.Warn("UTF-8 text where CP866 is read: save QUILO.CFG in code page 866");
    auto [earlier, first] = setAt.try_emplace(known->word, number);
    if (!first) {
      value.Warn(value.keyword + " is set again: this line wins over line " + std::to_string(earlier->second));
      earlier->second = number;
    }
    known->Set(read.settings, value);
  }
  CheckTheWhole(read.settings, read.findings);
  std::stable_sort(read.findings.begin(), read.findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return read;
}

ReadSettings ReadConfiguration(const ConfigurationFile& file) {
  TextReader config(file.name);
  return ParseConfiguration([&config](std::string_view& line) { return config.NextLine(line); }, file.shown);
}

bool ReportSwitchedOff(const Settings& settings, int report) {
  return settings.outStat[report].value.kind == OutputName::Kind::kOff;
}

std::vector<std::string_view> SettingsKeywords() {
  std::vector<std::string_view> words;
  for (const Keyword& k : AllKeywords()) words.push_back(k.word);
  return words;
}

}  // namespace quilo

#include "settings/settings.hpp"

#include <algorithm>

#include "host/files.hpp"
#include "text/split.hpp"
#include "text/strings.hpp"

namespace {

struct Keyword {
  const char* word;
  int slot;
};

constexpr Keyword kKeywords[] = {
    {"LOG", kLog},           {"TEMP", kTemp},         {"OUT", kOut},           {"LANGUAGE", kLanguage},
    {"CUTLOG", kCutLog},     {"OUTSTAT1", kOutStat1}, {"OUTSTAT2", kOutStat2}, {"OUTSTAT3", kOutStat3},
    {"OUTSTAT4", kOutStat4}, {"OUTSTAT5", kOutStat5}, {"OUTSTAT6", kOutStat6}, {"ALLSTAT", kAllStat},
    {"ARCLOG", kArcLog},     {"ARCFILE", kArcFile},   {"ARCPATH", kArcPath},   {"VIEWER", kViewer},
    {"ARC", kArc},           {"OUTSTAT7", kOutStat7}, {"DAYS", kDays},         {"HTMLSTAT", kHtmlStat},
    {"ARCTIME", kArcTime},
};

}  // namespace

int ReportSlot(int report) {
  constexpr int kSlots[8] = {0, kOutStat1, kOutStat2, kOutStat3, kOutStat4, kOutStat5, kOutStat6, kOutStat7};
  return kSlots[report];
}

std::string_view KeywordOf(int slot) {
  for (const Keyword& k : kKeywords) {
    if (k.slot == slot) return k.word;
  }
  return {};
}

void ApplyConfigurationLine(std::string_view line, Settings& settings) {
  if (line.empty()) return;
  std::size_t blank = line.find(' ');
  std::string_view keyword = line.substr(0, blank);
  std::string value(blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1));
  // A value with commas keeps its first piece only: the rest of the program
  // expects values without commas.
  if (std::count(line.begin(), line.end(), ',') > 0) {
    TextList pieces(3);
    value = CommaSplit(value, pieces, 2) >= 1 ? pieces[1] : std::string();
  }
  std::string upper = UpperAscii(keyword);
  for (const Keyword& k : kKeywords) {
    if (upper == k.word) {
      settings.slot[k.slot] = std::move(value);
      return;
    }
  }
}

Settings ReadConfiguration(std::string_view fileName) {
  Settings settings;
  TextReader config(fileName);
  std::string line;
  while (config.ReadLine(line)) ApplyConfigurationLine(line, settings);
  return settings;
}

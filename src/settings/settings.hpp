#pragma once

#include <array>
#include <string>
#include <string_view>

/// The configuration texts of QUILO.CFG, addressed by slot number 1..21.
struct Settings {
  std::array<std::string, 22> slot;
};

/// The slots of Settings by keyword.
enum SettingSlot : int {
  kLog = 1,
  kTemp = 2,
  kOut = 3,
  kLanguage = 4,
  kCutLog = 5,
  kOutStat1 = 6,
  kOutStat2 = 7,
  kOutStat3 = 8,
  kOutStat4 = 9,
  kOutStat5 = 10,
  kOutStat6 = 11,
  kAllStat = 12,
  kArcLog = 13,
  kArcFile = 14,
  kArcPath = 15,
  kViewer = 16,
  kArc = 17,
  kOutStat7 = 18,
  kDays = 19,
  kHtmlStat = 20,  ///< the web page; empty: none
  kArcTime = 21,   ///< the minutes the archiver may take; empty: 30
};

/// The slot of report N (1..7).
int ReportSlot(int report);

/// The keyword of QUILO.CFG that sets the slot.
std::string_view KeywordOf(int slot);

/// Stores the value of one configuration line in its keyword's slot (other lines set nothing).
void ApplyConfigurationLine(std::string_view line, Settings& settings);

/// Reads the configuration file into a fresh Settings.
Settings ReadConfiguration(std::string_view fileName);

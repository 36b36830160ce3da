#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/settings.hpp"
#include "settings/vocabulary.hpp"
#include "text/dates.hpp"
#include "text/split.hpp"

/// Everything one run shares between its stages; the driver owns it.
struct RunState {
  std::string banner;
  Settings settings;
  std::string dayOffset;
  std::string viewSwitch;
  CivilDate today;
  CivilDate endDay;
  std::string reportDay;
  std::string dateTag;
  TextList reportWindow{1};  ///< day stamps, newest first, slots 1..DAYS
  TextList wordList{21};
  TextList pieceList{21};
  TextList linkList{1};  ///< link addresses in address order, slots 1..linkCount
  Vocabulary vocabulary;
  int sysopColumn = 27;
  std::vector<std::int16_t> screenBuffer;  ///< a saved text screen, elements 0..4000
  std::int32_t callCount = 0;
  std::int32_t linkCount = 0;
};

/// The name of a scratch file: the TEMP directory followed by the file's own name.
inline std::string ScratchName(const RunState& run, std::string_view name) {
  return run.settings.slot[kTemp] + std::string(name);
}

#pragma once

#include <string_view>

#include "settings/settings.hpp"

namespace quilo {

/// The lines of a text in memory, as QUILO.CFG would hand them over: split at
/// LF, a CR before it dropped.
inline LineSource LinesOfText(std::string_view text) {
  return [text](std::string_view& line) mutable {
    if (text.empty()) return false;
    std::size_t end = text.find('\n');
    line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    return true;
  };
}

/// The settings that the text of a QUILO.CFG gives.
inline Settings SettingsOf(std::string_view text) { return ParseConfiguration(LinesOfText(text)).settings; }

}  // namespace quilo

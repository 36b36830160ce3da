#pragma once

#include <string>

#include "screen/primitives/screen.hpp"

namespace quilo {

/// The characters of a row's columns first..last.
inline std::string CellText(const VideoMemory& video, int row, int first = 1, int last = kScreenColumns) {
  std::string text;
  for (int column = first; column <= last; ++column) text += static_cast<char>(CellCharacter(video, row, column));
  return text;
}

/// True when every cell of a row's columns first..last has the attribute.
inline bool CellsHaveAttribute(const VideoMemory& video, int row, int first, int last, unsigned char attribute) {
  for (int column = first; column <= last; ++column) {
    if (CellAttribute(video, row, column) != attribute) return false;
  }
  return true;
}

}  // namespace quilo

#include "screen/terminal/colours.hpp"

#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace quilo {

namespace {

// Red, green and blue of an EGA colour, each 0-3: bits 2, 1, 0 weigh two
// levels, bits 5, 4, 3 one.
struct Levels {
  int red, green, blue;
};

Levels LevelsOfEga(int ega) {
  return {2 * ((ega >> 2) & 1) + ((ega >> 5) & 1), 2 * ((ega >> 1) & 1) + ((ega >> 4) & 1),
          2 * (ega & 1) + ((ega >> 3) & 1)};
}

// The sixteen colours of the PC text screen in DOS order.
constexpr Levels kDosColours[16] = {
    {0, 0, 0}, {0, 0, 2}, {0, 2, 0}, {0, 2, 2}, {2, 0, 0}, {2, 0, 2}, {2, 1, 0}, {2, 2, 2},
    {1, 1, 1}, {1, 1, 3}, {1, 3, 1}, {1, 3, 3}, {3, 1, 1}, {3, 1, 3}, {3, 3, 1}, {3, 3, 3},
};

int Brightness(int dos) {
  const Levels& levels = kDosColours[dos];
  return levels.red + levels.green + levels.blue;
}

// Pair 0 is light grey on black (assume_default_colors), every other
// foreground and background has a pair of its own.
int PairOf(int cursesForeground, int cursesBackground, int colours) {
  return (cursesForeground ^ COLOR_WHITE) + colours * cursesBackground;
}

}  // namespace

int DosColourOfEga(int ega) {
  Levels wanted = LevelsOfEga(ega);
  int best = 0;
  int bestDistance = 1 << 30;
  for (int i = 0; i < 16; ++i) {
    int red = wanted.red - kDosColours[i].red;
    int green = wanted.green - kDosColours[i].green;
    int blue = wanted.blue - kDosColours[i].blue;
    int distance = red * red + green * green + blue * blue;
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// DOS numbers its colours blue, green, red; the terminal red, green, blue.
int CursesColourOfDos(int dos, int colours) {
  static constexpr int kCursesOfDos[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                          COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return kCursesOfDos[dos & 7] + ((dos & 8) != 0 && colours == 16 ? 8 : 0);
}

int PrepareColourPairs() {
  if (!has_colors() || start_color() == ERR) return 0;
  const int colours = COLORS >= 16 && COLOR_PAIRS >= 256 ? 16 : COLORS >= 8 && COLOR_PAIRS >= 64 ? 8 : 0;
  if (colours == 0) return 0;
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (int background = 0; background < colours; ++background) {
    for (int foreground = 0; foreground < colours; ++foreground) {
      int pair = PairOf(foreground, background, colours);
      if (pair != 0)
        init_pair(static_cast<short>(pair), static_cast<short>(foreground), static_cast<short>(background));
    }
  }
  return colours;
}

CellLook LookOfAttribute(const Screen& screen, unsigned char attribute, int colours) {
  int foreground = DosColourOfEga(screen.palette[attribute & 0x0F]);
  int background = DosColourOfEga(screen.palette[(attribute >> 4) & 0x07]);
  CellLook look;
  if (colours == 0) {
    look.reverse = Brightness(background) > Brightness(foreground);
    return look;
  }
  // Eight colours have no bright half: a bright foreground is shown bold, a
  // bright background as its dark counterpart (dark grey as black).
  look.bold = colours == 8 && foreground >= 8;
  look.pair = static_cast<short>(
      PairOf(CursesColourOfDos(foreground, colours), CursesColourOfDos(background, colours), colours));
  return look;
}

}  // namespace quilo

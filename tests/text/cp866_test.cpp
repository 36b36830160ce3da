/*
 * Checks the conversion between UTF-8 literals and CP866 bytes in both directions, then the
 * writing, reading and stepping of calendar days; the cases share no state.
 */
#include "text/cp866.hpp"

#include <gtest/gtest.h>

#include "text/dates.hpp"

namespace quilo {

TEST(Cp866, ConvertsLiteralsToTheirBytes) {
  EXPECT_EQ(Cp866("Входящий"), "\x82\xE5\xAE\xA4\xEF\xE9\xA8\xA9");
  EXPECT_EQ(Cp866("паролём"), "\xAF\xA0\xE0\xAE\xAB\xF1\xAC");
  EXPECT_EQ(Cp866("┌─┬┐│├┼┤└┴┘"), "\xDA\xC4\xC2\xBF\xB3\xC3\xC5\xB4\xC0\xC1\xD9");
  EXPECT_EQ(Cp866("·►"), "\xFA\x10");
}

// Bytes go through one at a time, so two of them mapped to one character would fail here by
// number.
TEST(Cp866, EveryHighByteSurvivesTheWayToUtf8AndBack) {
  for (int byte = 128; byte < 256; ++byte) {
    std::string text(1, static_cast<char>(byte));
    EXPECT_EQ(Cp866(Utf8FromCp866(text)), text) << byte;
  }
  // The explicit length keeps the zero byte; without it the string would end after the a.
  EXPECT_EQ(Utf8FromCp866(std::string("a\0b", 3)), std::string("a\0b", 3));
  EXPECT_EQ(ScreenGlyphOfCp866(16), U'\u25BA');
  EXPECT_EQ(ScreenGlyphOfCp866(250), U'\u00B7');
}

TEST(Dates, FormatsStampsAndTags) {
  EXPECT_EQ(FormatDayStamp({2026, 1, 5}), "05 Jan");
  EXPECT_EQ(FormatDateTag({2026, 3, 2}), "20260302");
  EXPECT_EQ(AddDays({2025, 3, 2}, -2), (CivilDate{2025, 2, 28}));
  EXPECT_EQ(AddDays({2024, 3, 1}, -1), (CivilDate{2024, 2, 29}));
  EXPECT_EQ(AddDays({2026, 1, 2}, -7), (CivilDate{2025, 12, 26}));
}

TEST(Dates, ReadsOnlyRealDayStamps) {
  EXPECT_EQ(ParseDayStamp("20 Mar 12:00:00", 2026), (CivilDate{2026, 3, 20}));
  EXPECT_EQ(ParseDayStamp("29 Feb", 2024), (CivilDate{2024, 2, 29}));
  // The year decides: 29 Feb is read for 2024 just above but refused for 2026, which has no such
  // day.
  for (const char* bad : {"29 Feb", "31 Apr", "00 Jan", "1 Jan ", "01-Jan", "01 jan", "x1 Jan", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseDayStamp(bad, 2026).has_value());
  }
}

}  // namespace quilo

/*
 * Pins down the small text routines one by one: splitting, address keys and sorting, clocks,
 * padding, number reading and writing, checksums and control bytes. Most tests run a table of
 * inputs and expected results through one routine, with SCOPED_TRACE naming the row that fails.
 * The split and sort tests count list slots from 1 and leave slot 0 alone. Much of the weight lies
 * on edges: empty texts, values too wide for their field and sums past the range of a long long.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "text/checksums.hpp"
#include "text/clock_text.hpp"
#include "text/cp866.hpp"
#include "text/numbers.hpp"
#include "text/sorts.hpp"
#include "text/split.hpp"
#include "text/strings.hpp"

namespace quilo {

TEST(SplitText, CountsDelimitersPlusOne) {
  struct Case {
    const char* text;
    int count;
  };
  const Case kCases[] = {{"a b", 2}, {"a  b", 3}, {"", 1}, {"a ", 2}, {" a", 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    TextList words(21);
    EXPECT_EQ(SplitText(c.text, ' ', words), c.count);
  }
  // Two blanks in a row enclose an empty word, which takes a slot of its own: "b" lands in slot 3,
  // not 2.
  TextList words(21);
  SplitText("a  b", ' ', words);
  EXPECT_EQ(words[2], "");
  EXPECT_EQ(words[3], "b");
}

// A split writes just the slots it counts, so a caller must go by the count or reckon with words
// of an earlier line.
TEST(SplitText, KeepsSlotsAboveTheCount) {
  TextList words(21);
  SplitText("a b c d e", ' ', words);
  SplitText("x y", ' ', words);
  EXPECT_EQ(words[2], "y");
  EXPECT_EQ(words[3], "c");  // left over from the longer line
  EXPECT_EQ(words[5], "e");
}

TEST(WordChain, ReadsTheSlotsAsSplitTextLeavesThem) {
  // Lines of every length around the eight bytes taken at a time, with runs of
  // blanks, blanks at both ends and more words than the chain keeps.
  std::vector<std::string> lines = {"",
                                    " ",
                                    "a",
                                    "a b",
                                    "  ",
                                    "abcdefg h",
                                    "abcdefgh i",
                                    "a b c d e f g h i j k l m",
                                    "w1  w3   w6",
                                    "x",
                                    "0123456789abcdef 1 2",
                                    "         ",
                                    "a\xff\x00b c",
                                    "\r z"};
  // Each third word is followed by two blanks: 40 + 13 = 53 blanks, so SplitText counts 54 words,
  // far beyond the chain's eleven.
  std::string longLine;
  for (int i = 1; i <= 40; ++i) longLine += "word" + std::to_string(i) + (i % 3 ? " " : "  ");
  lines.push_back(longLine);
  lines.push_back("tail");
  // Both live across all the lines, so the comparison also covers the slots that a shorter line
  // leaves over from a longer one.
  TextList list(21);
  WordChain<11> chain;
  for (int round = 0; round < 2; ++round) {
    for (const std::string& line : lines) {
      SCOPED_TRACE(line);
      int count = SplitText(line, ' ', list);
      EXPECT_EQ(chain.Split(line), std::min(count, 11));
      for (int slot = 1; slot <= 11; ++slot) EXPECT_EQ(chain[slot], list[slot]) << slot;
    }
    // The second round goes backwards, so that most lines meet the leftovers of a different line
    // than before.
    std::reverse(lines.begin(), lines.end());
  }
}

// A list of 21 has slots for words 1 to 20; SplitText has to enlarge it itself for the other ten.
TEST(SplitText, GrowsPastTwentyWords) {
  TextList words(21);
  std::string line;
  for (int i = 1; i <= 30; ++i) line += (i > 1 ? " w" : "w") + std::to_string(i);
  EXPECT_EQ(SplitText(line, ' ', words), 30);
  EXPECT_EQ(words[11], "w11");
  EXPECT_EQ(words[30], "w30");
}

// Empty pieces take no slot and do not count towards the maximum, so x and y fill both places and
// z is dropped. Unlike SplitText, an empty text gives 0 pieces.
TEST(CommaSplit, SkipsEmptyPiecesAndStopsAtTheMaximum) {
  TextList pieces(4);
  EXPECT_EQ(CommaSplit(",,x,,y,z", pieces, 2), 2);
  EXPECT_EQ(pieces[1], "x");
  EXPECT_EQ(pieces[2], "y");
  TextList empty(4);
  EXPECT_EQ(CommaSplit("", empty, 2), 0);
}

// The key is four numbers, each set right in six characters, so that comparing texts orders by
// number: a blank sorts before a digit, which puts net 5 before net 50. A missing point counts as
// 0, and what follows "@" has no part in the key.
TEST(AddressSortKey, OrdersZoneNetNodePoint) {
  EXPECT_EQ(AddressSortKey("2:50/7"), "     2    50     7     0");
  EXPECT_EQ(AddressSortKey("2:50/7"), AddressSortKey("2:50/7.0"));
  EXPECT_LT(AddressSortKey("2:50/7"), AddressSortKey("2:50/7.1"));
  EXPECT_LT(AddressSortKey("2:50/7"), AddressSortKey("2:50/70"));
  EXPECT_GT(AddressSortKey("2:50/7"), AddressSortKey("2:5/999"));
  EXPECT_EQ(AddressSortKey("2:50/7@fidonet"), AddressSortKey("2:50/7"));
  EXPECT_EQ(AddressSortKey("-3:1/1").substr(0, 6), "    -3");
  EXPECT_EQ(AddressSortKey(""), "     0     0     0     0");
}

// The range is -32768 to 32767, whose longest member just fills the six characters. "1e9" reads as
// 1, since the number ends at the letter.
TEST(AddressSortKey, PartsBeyondSixteenBitsTakeTheNearestEndOfTheRange) {
  EXPECT_EQ(AddressSortKey("2:32767/1"), "     2 32767     1     0");
  EXPECT_EQ(AddressSortKey("2:-32768/1"), "     2-32768     1     0");
  EXPECT_EQ(AddressSortKey("2:100000/1.70000"), "     2 32767     1 32767");
  EXPECT_EQ(AddressSortKey("99999999999999999999999:-40000/1e9"), " 32767-32768     1     0");
  // a long number no longer runs into the next part's field
  EXPECT_LT(AddressSortKey("2:32767/5"), AddressSortKey("2:100000/6"));
  // Both nets are held at 32767, so the nodes decide, 6 against 5, although 99999 is the smaller
  // net.
  EXPECT_GT(AddressSortKey("2:100000/6"), AddressSortKey("2:99999/5"));
  for (const char* address : {"2:100000/1", "1:2/3.1234567", "-9999999:0/0",
                              "5:5/"
                              "1"
                              "000000000000000000000000"}) {
    SCOPED_TRACE(address);
    EXPECT_EQ(AddressSortKey(address).size(), 24u);
  }
}

TEST(SortByAddress, SortsByKeyWithTheShellSortOrder) {
  TextList list = {"", "2:500/100", "1:1/1", "2:50/7"};
  SortByAddress(list);
  EXPECT_EQ(list, (TextList{"", "1:1/1", "2:50/7", "2:500/100"}));

  TextList points = {"", "2:50/8", "2:50/7.1", "2:50/7"};
  SortByAddress(points);
  EXPECT_EQ(points, (TextList{"", "2:50/7", "2:50/7.1", "2:50/8"}));

  // Equal keys: the gap-2 pass swaps slot 1 with slot 3, the gap-1 pass leaves the equal pair.
  TextList equal = {"", "2:2/2", "1:1/1@a", "1:1/1"};
  SortByAddress(equal);
  EXPECT_EQ(equal, (TextList{"", "1:1/1@a", "1:1/1", "2:2/2"}));
}

// Hours do not wrap at a day: 360005 seconds are 100 hours and 5 seconds. A negative rest keeps
// its sign in its own field.
TEST(FormatClock, WritesTwoDigitsAtLeast) {
  struct Case {
    long long seconds;
    const char* text;
  };
  const Case kCases[] = {
      {0, "00:00:00"}, {3661, "01:01:01"}, {86399, "23:59:59"}, {360005, "100:00:05"}, {-5, "00:00:-5"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatClock(c.seconds), c.text);
  }
}

// Fields are found by place, not by separator, so "00:05.17" gives 5 * 60 + 17 = 317. In "1:2" the
// first field "1:" reads as 1 hour and the other two lie past the end and count as 0.
TEST(ParseClock, ReadsThreeTwoCharacterFields) {
  struct Case {
    const char* text;
    long long seconds;
  };
  const Case kCases[] = {{"01:01:01", 3661},   {"09:06:07", 32767}, {"09:06:08", 32768},
                         {"99:59:59", 359999}, {"00:05.17", 317},   {"", 0},
                         {"1:2", 3600}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseClock(c.text), c.seconds);
  }
}

// PadRight never cuts, so a column that must not grow needs FitColumn.
TEST(PadRight, FillsToTheWidthAndLeavesLongerTexts) {
  EXPECT_EQ(PadRight("abc", 5, " "), "abc  ");
  EXPECT_EQ(PadRight("abc", 3, " "), "abc");
  EXPECT_EQ(PadRight("abcdef", 3, " "), "abcdef");
  EXPECT_EQ(FitColumn("abcdef", 3), "abc");
}

// Places count from 1. Place 0 and places past the end give an empty text, and a count of npos
// means the rest.
TEST(Mid, NeverRunsPastItsText) {
  constexpr std::size_t kAll = std::string_view::npos;
  struct MidCase {
    const char* text;
    std::size_t first;
    std::size_t count;
    const char* cut;
  };
  const MidCase kCases[] = {
      {"28 Feb", 1, 6, "28 Feb"}, {"28 Feb", 4, kAll, "Feb"},    {"28 Feb", 6, 5, "b"},   {"28 Feb", 7, kAll, ""},
      {"28 Feb", 8, 3, ""},       {"28 Feb", 0, 3, ""},          {"28 Feb", kAll, 1, ""}, {"", 1, kAll, ""},
      {"28 Feb", 2, 0, ""},       {"28 Feb", 1, kAll, "28 Feb"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.first));
    EXPECT_EQ(Mid(c.text, c.first, c.count), c.cut);
  }
}

// CP866 keeps the small Russian letters in two separate ranges, so the whole alphabet is run
// through; ё and the frame glyph must come back unchanged.
TEST(UpperCaseLetter, UpperCasesLatinAndRussianLetters) {
  auto upper = [](std::string text) {
    for (char& c : text) c = UpperCaseLetter(c);
    return text;
  };
  EXPECT_EQ(upper(Cp866("ab.Гд")), Cp866("AB.ГД"));
  EXPECT_EQ(upper(Cp866("абвгдежзийклмнопрстуфхцчшщъыьэюя")), Cp866("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"));
  EXPECT_EQ(upper(Cp866("ё─")), Cp866("ё─"));
}

// Nothing tells a failed reading from a true zero: "x12", an empty text and a sign parted from its
// digit all give 0.
TEST(ReadNumber, TakesTheLeadingDecimalNumber) {
  struct Case {
    const char* text;
    double value;
  };
  const Case kCases[] = {{"7", 7},   {"  12abc", 12}, {"-3", -3}, {"1.5", 1.5}, {".5", 0.5},
                         {"x12", 0}, {"", 0},         {"+4", 4},  {" - 4", 0},  {"12 34", 12}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(ReadNumber(c.text), c.value);
  }
  EXPECT_EQ(RoundHalfEven(1.5), 2);
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(-0.5), 0);
  // A value out of range is held at 9.2e18, just below the largest long long, because converting
  // it directly would be undefined.
  EXPECT_EQ(RoundHalfEven(1e300), 9200000000000000000LL);
}

// The lower end is -kMost, one above the smallest long long, so a held sum can be negated without
// overflow.
TEST(HeldSum, StopsAtTheEndsOfTheRange) {
  constexpr long long kMost = std::numeric_limits<long long>::max();
  struct SumCase {
    long long a;
    long long b;
    long long sum;
  };
  const SumCase kCases[] = {
      {2, 3, 5},
      {-2, 3, 1},
      {kMost - 1, 1, kMost},
      {kMost, 1, kMost},
      {kMost, kMost, kMost},
      {-kMost, -1, -kMost},
      {-kMost, -kMost, -kMost},
      {kMost, -kMost, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.a) + " + " + std::to_string(c.b));
    EXPECT_EQ(HeldSum(c.a, c.b), c.sum);
  }
}

TEST(NumberTexts, GroupDigitsAndPadToTwo) {
  struct Case {
    long long value;
    const char* grouped;
    const char* spaced;
    const char* two;
  };
  const Case kCases[] = {
      {0, "0", "0", "00"},
      {7, "7", "7", "07"},
      {999, "999", "999", "999"},
      {1000, "1,000", "1 000", "1000"},
      {1234567, "1,234,567", "1 234 567", "1234567"},
      {-1234, "-1,234", "-1 234", "-1234"},
      {std::numeric_limits<long long>::max(), "9,223,372,036,854,775,807", "9 223 372 036 854 775 807",
       "9223372036854775807"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(GroupDigits(c.value), c.grouped);
    EXPECT_EQ(GroupDigits(c.value, " "), c.spaced);
    EXPECT_EQ(TwoDigits(c.value), c.two);
  }
}

// An LF ends a line rather than parting two, so "a\n" is one line. A CR stays on its line for the
// caller to deal with.
TEST(SplitLines, CutsAtEveryLfAndKeepsALastLineWithoutOne) {
  struct Case {
    const char* text;
    std::vector<std::string_view> lines;
  };
  const Case kCases[] = {
      {"", {}}, {"\n", {""}}, {"a", {"a"}}, {"a\n", {"a"}}, {"a\r\nb", {"a\r", "b"}}, {"a\n\nb\n", {"a", "", "b"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitLines(c.text), c.lines);
  }
}

TEST(Crc32, IsZipsAndCarriesOnOverPieces) {
  EXPECT_EQ(Crc32(""), 0u);
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);  // the check value of the CRC-32 of ZIP
  // The second argument is the finished checksum of the bytes before, so pieces must be passed in
  // their order.
  EXPECT_EQ(Crc32("56789", Crc32("1234")), 0xCBF43926u);
}

// The picture's length is the width, with commas and a minus sign taking places: "99,999" just
// fills "##,###". A wider number is written whole behind "%", so the result outgrows the picture.
TEST(FormatPicture, RightAlignsGroupsAndMarksOverflow) {
  struct Case {
    long long value;
    const char* picture;
    const char* text;
  };
  const Case kCases[] = {
      {0, "####", "   0"},
      {12345, "####", "%12345"},
      {1234567, "###,###,###", "  1,234,567"},
      {1234567890, "###,###,###", "%1,234,567,890"},
      {1234, "###,###,###", "      1,234"},
      {99999, "##,###", "99,999"},
      {100000, "##,###", "%100,000"},
      {1234567890, "###,###,###,###", "  1,234,567,890"},
      {-5, "####", "  -5"},
      {-1234, "###,###", " -1,234"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatPicture(c.value, c.picture), c.text);
  }
}

TEST(ControlBytes, AreFoundAtEveryPlaceAndMaskedAsQuestionMarks) {
  // Every byte below 0x20 and 0x7F is one; a blank, 0x80 and 0xFF (CP866 letters and glyphs) are not.
  for (int byte = 0; byte < 256; ++byte) {
    bool control = byte < 0x20 || byte == 0x7F;
    // At each place of texts that the scan takes sixteen bytes at a time and then one by one.
    for (std::size_t length : {1u, 15u, 16u, 17u, 40u}) {
      // In a text of 40, places 0 to 14 fall in the first sixteen bytes, 21 and 28 in the second,
      // and 35 in the eight left over.
      for (std::size_t at = 0; at < length; at += 7) {
        std::string text(length, 'x');
        // Where char is signed, bytes from 0x80 up are negative here, and a plain signed
        // comparison with 0x20 would take them for control bytes.
        text[at] = static_cast<char>(byte);
        SCOPED_TRACE(testing::Message() << "byte " << byte << " at " << at << " of " << length);
        EXPECT_EQ(HoldsControlBytes(text), control);
        std::string masked = text;
        if (control) masked[at] = '?';
        EXPECT_EQ(MaskControlBytes(text), masked);
      }
    }
  }
  EXPECT_FALSE(HoldsControlBytes(""));
}

}  // namespace quilo

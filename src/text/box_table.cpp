/*
 * Draws report tables as CP866 text: frame rules, heads and rows, all sized from the same field
 * widths so that their bars line up. A row walks the table's fields and the given values side by
 * side, and AppendValue picks the way of writing by the field's kind. Numbers and clocks are first
 * written in full and, when too wide, retried in ever shorter forms. String sizes are used as
 * column counts throughout, which works because a CP866 character is one byte.
 */
#include "text/box_table.hpp"

#include <algorithm>

#include "text/clock_text.hpp"
#include "text/cp866.hpp"
#include "text/numbers.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

// Built during static initialisation, in whatever order the files come, because Cp866 reads only
// constexpr tables.
const std::string kBar = Cp866("│");

// The longest result is 20 digits and 6 commas, so 32 bytes are enough.
std::string Digits(unsigned long long magnitude, bool grouped) {
  char text[32];
  char* end = text + sizeof text;
  char* at = PutDigits(end, magnitude, grouped);
  return std::string(at, end);
}

// Negates in unsigned arithmetic, because the smallest long long has no positive counterpart; it
// gives 2^63.
unsigned long long Magnitude(long long value) {
  return value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
}

// A unit of the shorter forms: its size and the text written after the figure.
struct Unit {
  unsigned long long size;
  const char* name;
};

// Thousands for counts, binary megabytes and up for bytes (the reports count kilobytes by 1024).
const Unit kCountUnits[] = {{1000ULL, "k"},
                            {1000ULL * 1000, "M"},
                            {1000ULL * 1000 * 1000, "G"},
                            {1000ULL * 1000 * 1000 * 1000, "T"},
                            {1000ULL * 1000 * 1000 * 1000 * 1000, "P"},
                            {1000ULL * 1000 * 1000 * 1000 * 1000 * 1000, "E"}};
const Unit kByteUnits[] = {
    {1ULL << 20, " MB"}, {1ULL << 30, " GB"}, {1ULL << 40, " TB"}, {1ULL << 50, " PB"}, {1ULL << 60, " EB"}};

// The magnitude in the first unit in which it fits the width: with one decimal
// where there is room for it, else in whole units (both rounded to the nearest),
// else, below one unit, as its tenths without the leading nought (".2M").
std::string InUnits(const char* sign, unsigned long long magnitude, const Unit* first, const Unit* last, bool grouped,
                    std::size_t width) {
  // The forms are tried in order of precision within a unit before the next unit is taken. For
  // 234567 in three columns, "234.6k" and "235k" are too wide, then "0.2M" is too, and ".2M" fits.
  for (const Unit* unit = first; unit != last; ++unit) {
    const unsigned long long size = unit->size;
    // Put together from the quotient and the remainder, so that no step leaves the 64-bit range.
    const unsigned long long tenths = magnitude / size * 10 + (magnitude % size * 10 + size / 2) / size;
    const std::string decimal = std::string(".") + static_cast<char>('0' + tenths % 10) + unit->name;
    std::string text = sign + Digits(tenths / 10, grouped) + decimal;
    if (text.size() <= width) return text;
    // Half a unit is added to round to the nearest. The magnitude is at most 2^63 and half the
    // largest unit is below 2^60, so the sum stays in range.
    const unsigned long long whole = (magnitude + size / 2) / size;
    text = sign + Digits(whole, grouped) + unit->name;
    // A figure that rounds to no whole unit is not shown as 0; it goes on to the tenths form.
    if (whole > 0 && text.size() <= width) return text;
    text = sign + decimal;
    // Only below one unit may the leading figure be dropped: 23 tenths written as ".3" would lose
    // the 2.
    if (tenths > 0 && tenths < 10 && text.size() <= width) return text;
  }
  return std::string(width, '*');  // narrower than any form: no field of the reports is
}

// Seconds past their clock: days and hours, days, then years of 365 days.
std::string ShortTime(const char* sign, unsigned long long seconds, std::size_t width) {
  // 2250000 seconds are 26 days and 3600 seconds over, so the first form is "26d 01h".
  const unsigned long long days = seconds / 86400;
  const unsigned long long hours = seconds % 86400 / 3600;
  std::string text = sign + Digits(days, false) + "d " + (hours < 10 ? "0" : "") + Digits(hours, false) + "h";
  if (text.size() <= width) return text;
  text = sign + Digits(days, false) + "d";
  if (text.size() <= width) return text;
  const unsigned long long years = days / 365;
  text = sign + Digits(years, false) + "y";
  if (text.size() <= width) return text;
  // Leaves at least one column for the figure below, and keeps width - 1 from wrapping at a width
  // of 0.
  if (width < 2) return std::string(width, '*');
  // One column is held back for the "y": 12345 years in four columns become "12ky".
  return InUnits(sign, years, std::begin(kCountUnits), std::end(kCountUnits), false, width - 1) + "y";
}

// A number of the kind right-aligned in `width` columns, its text at most `space` wide.
void AppendNumber(std::string& line, FieldKind kind, long long value, std::size_t width, std::size_t space) {
  // The cell shows rounded kilobytes: 1536 bytes are 1.5 and give 2, while 2560 bytes are 2.5 and
  // also give 2.
  const long long whole = kind == FieldKind::kKilobytes ? RoundHalfEven(static_cast<double>(value) / 1024) : value;
  char text[32];
  char* end = text + sizeof text;
  char* at = PutDigits(end, Magnitude(whole), kind != FieldKind::kCount);
  if (whole < 0) *--at = '-';
  const auto length = static_cast<std::size_t>(end - at);
  // The fit is judged by `space` but the padding by `width`, so when `space` is one less, a blank
  // is left in front.
  if (length <= space) {
    line.append(width - length, ' ');
    line.append(at, length);
    return;
  }
  // Kilobytes too wide for their cell go by the bytes they stand for, as bytes do.
  const char* sign = value < 0 ? "-" : "";
  std::string shorter =
      kind == FieldKind::kCount
          ? InUnits(sign, Magnitude(value), std::begin(kCountUnits), std::end(kCountUnits), false, space)
          : InUnits(sign, Magnitude(value), std::begin(kByteUnits), std::end(kByteUnits), true, space);
  // InUnits gives no text wider than `space`, and `space` is at most `width`, so this subtraction
  // cannot wrap.
  line.append(width - shorter.size(), ' ');
  line += shorter;
}

// The text must not be wider than `width`, or the unsigned subtraction wraps; the callers shorten
// it beforehand.
void AppendLeft(std::string& line, std::string_view text, std::size_t width) {
  line += text;
  line.append(width - text.size(), ' ');
}

void AppendValue(std::string& line, const Field& field, const CellValue& value, std::size_t space) {
  switch (field.kind) {
    case FieldKind::kBlank: line.append(field.width, ' '); return;
    case FieldKind::kText: AppendColumn(line, value.text, field.width); return;
    case FieldKind::kCount:
    case FieldKind::kBytes:
    case FieldKind::kKilobytes: AppendNumber(line, field.kind, value.number, field.width, space); return;
    case FieldKind::kClock: {
      std::string clock = FormatClock(value.number);
      if (clock.size() > space) clock = ShortTime(value.number < 0 ? "-" : "", Magnitude(value.number), space);
      AppendLeft(line, clock, field.width);
      return;
    }
    case FieldKind::kRate:
      AppendLeft(line, std::to_string(std::min(value.number, 9999LL)).substr(0, field.width), field.width);
      return;
    case FieldKind::kRateText:
      AppendLeft(line, value.text.size() > field.width ? std::string_view("9999").substr(0, field.width) : value.text,
                 field.width);
      return;
  }
}

// These kinds are right-aligned and can fill their field to its left edge, so BoxRow keeps them
// apart from a value before them.
bool IsNumber(FieldKind kind) {
  return kind == FieldKind::kCount || kind == FieldKind::kBytes || kind == FieldKind::kKilobytes;
}

}  // namespace

std::vector<std::size_t> BoxTable::Widths() const {
  std::vector<std::size_t> widths;
  for (const Column& column : columns) {
    std::size_t width = 0;
    for (const Field& field : column) width += field.width;
    widths.push_back(width);
  }
  return widths;
}

// The rows of kCorners follow the order of RuleKind, whose value is the index, so the two must
// change together. The characters are converted once, on the first call.
std::string BoxRule(RuleKind kind, const std::vector<std::size_t>& widths) {
  static const std::string kLine = Cp866("─");
  static const std::string kCorners[3][3] = {
      {Cp866("┌"), Cp866("┬"), Cp866("┐")},
      {Cp866("├"), Cp866("┼"), Cp866("┤")},
      {Cp866("└"), Cp866("┴"), Cp866("┘")},
  };
  const std::string(&corners)[3] = kCorners[static_cast<int>(kind)];
  std::string rule = corners[0];
  for (std::size_t i = 0; i < widths.size(); ++i) {
    for (std::size_t n = 0; n < widths[i]; ++n) rule += kLine;
    rule += i + 1 < widths.size() ? corners[1] : corners[2];
  }
  return rule;
}

std::string BoxRule(RuleKind kind, const BoxTable& table) { return BoxRule(kind, table.Widths()); }

std::string BoxHead(const std::vector<std::size_t>& widths, const std::vector<std::string_view>& heads) {
  std::string line = kBar;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    // Columns without a head are filled with blanks, and heads beyond the last column are ignored.
    AppendColumn(line, i < heads.size() ? heads[i] : std::string_view(), widths[i]);
    line += kBar;
  }
  return line;
}

std::string BoxHead(const BoxTable& table, const std::vector<std::string_view>& heads) {
  return BoxHead(table.Widths(), heads);
}

void AppendField(std::string& line, const Field& field, const CellValue& value) {
  AppendValue(line, field, value, field.width);
}

void BoxRow(std::string& line, const BoxTable& table, std::initializer_list<CellValue> values) {
  BoxRow(line, table, std::span<const CellValue>(values.begin(), values.size()));
}

// No value may view text held in `line`, because it is cleared before the values are read. When
// the values run out, the remaining fields take kNoValue: number fields show 0 and text fields
// stay blank.
void BoxRow(std::string& line, const BoxTable& table, std::span<const CellValue> values) {
  static const CellValue kNoValue{0};
  line.clear();
  line += kBar;
  auto value = values.begin();
  for (const Column& column : table.columns) {
    bool afterValue = false;
    for (const Field& field : column) {
      // A blank field takes no value, and as it already separates its neighbours, the next number
      // may use its full width.
      if (field.kind == FieldKind::kBlank) {
        AppendValue(line, field, kNoValue, field.width);
        afterValue = false;
        continue;
      }
      const CellValue& taken = value != values.end() ? *value++ : kNoValue;
      // Gives up one column for the separating blank, unless the field is only one wide and has
      // none to spare.
      std::size_t space = afterValue && IsNumber(field.kind) && field.width > 1 ? field.width - 1 : field.width;
      AppendValue(line, field, taken, space);
      afterValue = true;
    }
    line += kBar;
  }
}

std::string BoxRow(const BoxTable& table, std::initializer_list<CellValue> values) {
  std::string line;
  BoxRow(line, table, values);
  return line;
}

}  // namespace quilo

#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quilo {

// The box-drawn tables of the reports: columns between bars, each holding one
// or more fields; the frame lines and heads drawn from the columns' widths,
// and rows written from their values alone. A value never leaves its field: a
// number too wide for it is written in a shorter form that says its unit.

/// What a field holds, and so how its value is written.
enum class FieldKind {
  kBlank,      ///< blanks; takes no value
  kText,       ///< a text, cut to the width or filled with blanks on the right
  kCount,      ///< a number right-aligned; too wide: thousands "2.3k", millions "M", then "G", "T", "P", "E"
  kBytes,      ///< bytes right-aligned with a comma between groups of three; too wide: "2,014.1 MB", "GB" ...
  kKilobytes,  ///< bytes shown as whole kilobytes (a half to the even neighbour), as kBytes when too wide
  kClock,      ///< seconds as hh:mm:ss, left-aligned; too wide: days and hours "26d 01h", days "4000d", years "68y"
  kRate,       ///< a transfer rate capped at 9999, its first four characters left-aligned
  kRateText,   ///< a rate as the log wrote it, "9999" for a text longer than the width, left-aligned
};

/// A field of a column: what it holds and its width.
struct Field {
  FieldKind kind;
  std::size_t width;
};

/// The fields between two bars. A number in a field that directly follows
/// another value keeps a blank in front of it, so that the two never touch.
using Column = std::vector<Field>;

/// A table: its columns, left to right.
struct BoxTable {
  std::vector<Column> columns;
  /// The widths of the columns between their bars.
  std::vector<std::size_t> Widths() const;
};

/// A value of a row: a number or a text, for the field it stands in.
struct CellValue {
  CellValue(long long value) : number(value) {}
  CellValue(int value) : number(value) {}
  CellValue(std::string_view value) : text(value) {}
  CellValue(const char* value) : text(value) {}
  CellValue(const std::string& value) : text(value) {}
  long long number = 0;
  std::string_view text;
};

/// The frame lines: the top, a rule between head and rows (or groups of rows), and the bottom.
enum class RuleKind { kTop, kMiddle, kBottom };

/// The frame line of the kind over columns of the widths: "┌───┬──┐", "├───┼──┤", "└───┴──┘".
std::string BoxRule(RuleKind kind, const std::vector<std::size_t>& widths);

/// The table's frame line of the kind.
std::string BoxRule(RuleKind kind, const BoxTable& table);

/// A head line: each text in its column of the width (cut or filled out), between bars.
std::string BoxHead(const std::vector<std::size_t>& widths, const std::vector<std::string_view>& heads);

/// The table's head line.
std::string BoxHead(const BoxTable& table, const std::vector<std::string_view>& heads);

/// Puts the row of the values, one for every field but the blank ones, into `line`.
void BoxRow(std::string& line, const BoxTable& table, std::span<const CellValue> values);
void BoxRow(std::string& line, const BoxTable& table, std::initializer_list<CellValue> values);

/// The row of the values.
std::string BoxRow(const BoxTable& table, std::initializer_list<CellValue> values);

/// A value written as its field shows it, exactly the field's width wide.
void AppendField(std::string& line, const Field& field, const CellValue& value);

}  // namespace quilo

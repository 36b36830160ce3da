#pragma once

#include <string>
#include <string_view>

// The scratch records (quilo.ses, quilo.top) are lines of fields joined by ",":
// texts in double quotes, with a quote inside written twice, and numbers in
// plain decimal.

/// Appends a text field in double quotes, a quote inside written twice.
void AppendQuotedField(std::string& line, std::string_view text);

/// Reads the fields of a record line from the left, one call a field.
struct RecordFieldReader {
  std::string_view line;
  std::size_t at = 0;
  bool ok = true;  ///< false once a field was asked for that the line does not have

  /// The next field as text, a quoted one without its quotes.
  std::string Text();
  /// The next field as a number.
  long long Number();
  /// Moves past the "," at `comma` (npos: the line has no further field).
  void Skip(std::size_t comma);
};

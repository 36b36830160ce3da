#pragma once

#include <string>
#include <string_view>

namespace quilo {

/// The leading decimal number of a text (leading blanks skipped, an optional
/// sign, digits, an optional decimal point and fraction); 0 when there is none.
double ReadNumber(std::string_view text);

/// True when the text begins with a decimal number in the sense of ReadNumber.
bool StartsWithNumber(std::string_view text);

/// The length of the text's leading number, the blanks before it included; 0 when there is none.
std::size_t NumberLength(std::string_view text);

/// The nearest integer, a half to the even neighbour, held inside the 64-bit range.
long long RoundHalfEven(double value);

/// The sum of two byte counts, held at the end of the 64-bit range when it would leave it.
long long HeldSum(long long a, long long b);

/// ReadNumber rounded to an integer.
long long ReadInteger(std::string_view text);

/// A number in a picture of '#' and ',' ("####", "###,###,###"): right-aligned,
/// a comma between groups of three digits when the picture has commas, and a
/// number too wide for the picture written whole behind a "%".
std::string FormatPicture(long long value, std::string_view picture);

/// Writes the digits of `magnitude` backwards from `end`, a comma after every
/// third when `grouped`; gives where they begin. The buffer holds 27 bytes or more.
char* PutDigits(char* end, unsigned long long magnitude, bool grouped);

/// The number in decimal, a 0 before a single digit: "07", "12", "123".
std::string TwoDigits(long long value);

/// A number in full with `separator` between its groups of three digits: 1,234,567.
std::string GroupDigits(long long value, std::string_view separator = ",");

/// FormatPicture appended to a text.
void AppendPicture(std::string& text, long long value, std::string_view picture);

/// The number written in plain decimal and read back with ReadInteger: the same
/// number up to 2^53, beyond it the nearest that the reading keeps.
long long ReadBackInteger(long long value);

}  // namespace quilo

/*
 * Turns seconds into a clock text and back, by division one way and fixed character positions the
 * other.
 */
#include "text/clock_text.hpp"

#include "text/numbers.hpp"
#include "text/strings.hpp"

namespace quilo {

// Division drops towards zero, so -5 gives 0 hours, 0 minutes and -5 seconds.
std::string FormatClock(long long seconds) {
  long long hours = seconds / 3600;
  long long rest = seconds - 3600 * hours;
  long long minutes = rest / 60;
  long long secs = rest - 60 * minutes;
  return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(secs);
}

long long ParseClock(std::string_view text) {
  long long hours = ReadInteger(Mid(text, 1, 2));
  long long minutes = ReadInteger(Mid(text, 4, 2));
  long long seconds = ReadInteger(Mid(text, 7, 2));
  return (hours * 60 + minutes) * 60 + seconds;
}

}  // namespace quilo

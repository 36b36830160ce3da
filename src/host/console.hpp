#pragma once

#include <string_view>

namespace quilo {

/// Prints one console line of CP866 text on stdout, as UTF-8 (nothing once the console is quiet).
void ConsoleLine(std::string_view text);

/// From now on ConsoleLine prints nothing: stdout carries what a command writes there itself.
void QuietConsole();

/// Prints one line of CP866 text on stderr, as UTF-8.
void ConsoleError(std::string_view text);

/// Prints a warning, one line on stderr as ConsoleError does, and counts it: a
/// run that printed one ends with its own exit status.
void ConsoleWarning(std::string_view text);

/// How many warnings ConsoleWarning printed so far.
int WarningCount();

/// Writes bytes to stdout as they are (UTF-8 already); throws HostError when stdout takes them not.
void WriteStandardOutput(std::string_view bytes);

}  // namespace quilo

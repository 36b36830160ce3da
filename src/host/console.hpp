#pragma once

#include <string_view>

/// Prints one console line of CP866 text on stdout, as UTF-8; nothing when the console is quiet.
void ConsoleLine(std::string_view text);

/// Makes the ordinary console lines silent (for cron); warnings and failures still go to stderr.
void SetConsoleQuiet(bool quiet);

/// Prints one line of CP866 text on stderr, as UTF-8.
void ConsoleError(std::string_view text);

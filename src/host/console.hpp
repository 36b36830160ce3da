#pragma once

#include <string_view>

/// Prints one console line of CP866 text on stdout, as UTF-8.
void ConsoleLine(std::string_view text);

/// Prints one line of CP866 text on stderr, as UTF-8.
void ConsoleError(std::string_view text);

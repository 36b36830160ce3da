#include "host/console.hpp"

#include <cstdio>
#include <string>

#include "text/cp866.hpp"

namespace {

bool quietConsole = false;

void PrintTo(std::FILE* stream, std::string_view text) {
  std::string line = Utf8FromCp866(text);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fflush(stream);
}

}  // namespace

void ConsoleLine(std::string_view text) {
  if (!quietConsole) PrintTo(stdout, text);
}

void SetConsoleQuiet(bool quiet) { quietConsole = quiet; }

void ConsoleError(std::string_view text) { PrintTo(stderr, text); }

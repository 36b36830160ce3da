#include "host/console.hpp"

#include <cstdio>
#include <string>

#include "host/host_error.hpp"
#include "text/cp866.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

// A console line is one line of plain text: a control byte in a name that it
// shows (a program's, a file's, a setting's) is printed as "?", so that none
// can move the cursor, clear the screen or retitle the terminal.
void PrintTo(std::FILE* stream, std::string_view text) {
  std::string line = Utf8FromCp866(MaskControlBytes(text));
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fflush(stream);
}

bool quiet = false;
int warnings = 0;

}  // namespace

void ConsoleLine(std::string_view text) {
  if (!quiet) PrintTo(stdout, text);
}

void QuietConsole() { quiet = true; }

void ConsoleError(std::string_view text) { PrintTo(stderr, text); }

void ConsoleWarning(std::string_view text) {
  ++warnings;
  PrintTo(stderr, text);
}

int WarningCount() { return warnings; }

void WriteStandardOutput(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
    throw HostError("Write error", "standard output");
  }
}

}  // namespace quilo

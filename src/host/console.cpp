#include "host/console.hpp"

#include <cstdio>
#include <string>

#include "host/host_error.hpp"
#include "text/cp866.hpp"

namespace {


void PrintTo(std::FILE* stream, std::string_view text) {
  std::string line = Utf8FromCp866(text);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fflush(stream);
}

bool quiet = false;

}  // namespace

void ConsoleLine(std::string_view text) {
  if (!quiet) PrintTo(stdout, text);
}

void QuietConsole() { quiet = true; }

void ConsoleError(std::string_view text) { PrintTo(stderr, text); }

void WriteStandardOutput(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
    throw HostError("Write error", "standard output");
  }
}

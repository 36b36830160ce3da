/*
 * Finds out whether the programs and the clock-faking library that tests depend on are installed,
 * and builds the words that start a program under a faked clock. A missing dependency comes back
 * as a sentence for the skip message, and an empty string means that the test can run.
 */
#include "support/programs.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace quilo {

namespace {

// Walks PATH as a shell does, where an empty entry stands for the current directory.
bool InPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "";
  while (true) {
    std::size_t end = dirs.find(':');
    std::string dir(dirs.substr(0, end));
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + std::string(program);
    // Directories pass the X_OK check too, so they are ruled out separately.
    if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate)) return true;
    if (end == std::string_view::npos) return false;
    dirs.remove_prefix(end + 1);
  }
}

// libfaketime.so.1 where Debian and a local build put it, or empty.
std::string FindFaketimeLibrary() {
  namespace fs = std::filesystem;
  std::vector<fs::path> dirs = {"/usr/lib/faketime", "/usr/local/lib/faketime"};
  for (const char* root : {"/usr/lib", "/usr/local/lib"}) {
    // With an error code, a root that does not exist gives an empty loop instead of an exception.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root, error)) dirs.push_back(entry.path() / "faketime");
  }
  for (const fs::path& dir : dirs) {
    std::error_code error;
    if (fs::is_regular_file(dir / "libfaketime.so.1", error)) return (dir / "libfaketime.so.1").string();
  }
  return "";
}

const std::string& FaketimeLibrary() {
  // The disk is searched once per process, at the first call.
  static const std::string library = FindFaketimeLibrary();
  return library;
}

}  // namespace

std::string MissingFaketime() {
  if (!FaketimeLibrary().empty()) return "";
  return "faketime is not installed (Debian package faketime)";
}

std::vector<std::string> FakedClock(std::string_view moment) {
  return {"env", "LD_PRELOAD=" + FaketimeLibrary(), "FAKETIME=" + std::string(moment)};
}

std::string FakedClockAssignments(std::string_view moment) {
  // Quoted because the moment contains blanks, which would otherwise end the assignment.
  return "LD_PRELOAD='" + FaketimeLibrary() + "' FAKETIME='" + std::string(moment) + "'";
}

std::string MissingProgram(std::string_view program, std::string_view package) {
  if (InPath(program)) return "";
  return std::string(program) + " is not installed (Debian package " + std::string(package) + ")";
}

}  // namespace quilo

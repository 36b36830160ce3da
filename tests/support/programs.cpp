/*
 * Looks a program up in the directories of PATH, so that a test can skip with a reason that names
 * the package to install.
 */
#include "support/programs.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace quilo {

namespace {

bool InPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "";
  while (true) {
    std::size_t end = dirs.find(':');
    std::string dir(dirs.substr(0, end));
    // An empty entry, as in "/bin::/usr/bin", means the current directory; an unset PATH counts as
    // one such entry.
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + std::string(program);
    if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate)) return true;
    if (end == std::string_view::npos) return false;
    dirs.remove_prefix(end + 1);
  }
}

}  // namespace

std::string MissingProgram(std::string_view program, std::string_view package) {
  if (InPath(program)) return "";
  return std::string(program) + " is not installed (Debian package " + std::string(package) + ")";
}

}  // namespace quilo

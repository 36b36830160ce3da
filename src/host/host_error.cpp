#include "host/host_error.hpp"

#include <algorithm>
#include <string>

namespace quilo {

namespace {

// A file as a failure line names it: in host form, "/" for every "\" that the
// run takes as a separator of directories.
std::string Slashed(std::string_view file) {
  std::string name(file);
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

}  // namespace

HostError::HostError(std::string_view operation, std::string_view file, std::string_view reason)
    : std::runtime_error(std::string(operation) + ": " + Slashed(file) +
                         (reason.empty() ? std::string() : " (" + std::string(reason) + ")")),
      file_(file),
      reason_(reason) {}

HostError::HostError(std::string_view message) : std::runtime_error(std::string(message)) {}

}  // namespace quilo

#include "host/host_error.hpp"

#include <string>

namespace quilo {

HostError::HostError(std::string_view operation, std::string_view file, std::string_view reason)
    : std::runtime_error(std::string(operation) + ": " + std::string(file) +
                         (reason.empty() ? std::string() : " (" + std::string(reason) + ")")),
      file_(file),
      reason_(reason) {}

HostError::HostError(std::string_view message) : std::runtime_error(std::string(message)) {}

}  // namespace quilo

#pragma once

#include <stdexcept>
#include <string>

namespace quilo {

/// What stops the log's maintenance without a failure of the host: a log without
/// a day stamp, an archiver that cannot be used or failed, a hand-over record that
/// cannot be followed. Its message is one line that names the file.
class MaintenanceError : public std::runtime_error {
 public:
  explicit MaintenanceError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace quilo

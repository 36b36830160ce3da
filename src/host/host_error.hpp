#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace quilo {

/// The one error that a failing operation of the host raises: it names the
/// operation and the file (in host form, "/" between directories), and the
/// driver prints it as one line.
class HostError : public std::runtime_error {
 public:
  HostError(std::string_view operation, std::string_view file, std::string_view reason = {});
  /// A failure that its own message names in full.
  explicit HostError(std::string_view message);
  /// The file the failing operation had in hand; empty for a failure named in full.
  const std::string& File() const { return file_; }
  /// The system's words for why it failed ("No space left on device"), else the whole message.
  std::string Reason() const { return reason_.empty() ? what() : reason_; }

 private:
  std::string file_;
  std::string reason_;
};

/// A failure that lasts only while another run or process holds what this run
/// needs (the maintenance lock, the history store, the log open for writing):
/// the same run later may succeed, so the driver ends it with its own exit status.
class BusyError : public HostError {
 public:
  using HostError::HostError;
};

}  // namespace quilo

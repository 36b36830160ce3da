#pragma once

#include <cstdint>
#include <string_view>

/// Puts the complete file `fresh` in the place of the file that the name `log`
/// stands for (a symbolic link is followed and kept), by a rename within the
/// log's own filesystem: the log is never missing and never half written. The
/// bytes that the log has grown by beyond `readBytes` (lines a mailer appended
/// while the log was being read) are carried over first, and the new log gets
/// the old one's permission bits and, where allowed, its owner and group. A
/// failure throws HostError; until `replaced` is set the log is as it was.
void ReplaceLog(std::string_view log, std::uint64_t readBytes, std::string_view fresh, bool& replaced);

/// Cuts a file back to its first `size` bytes.
void TruncateFile(std::string_view name, std::uint64_t size);

/// The size of a file in bytes; 0 when there is none.
std::uint64_t FileSize(std::string_view name);

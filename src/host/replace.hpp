#pragma once

#include <cstdint>
#include <string_view>

#include "host/log_file.hpp"

/// Puts the complete file `fresh` in the place of the log that `log` has open (a
/// symbolic link is followed and kept), by a rename within the log's own
/// filesystem: the log is never missing and never half written. The log's bytes
/// beyond `taken` (lines a mailer appended meanwhile, and an unfinished last
/// line as it stands) are carried over, before the rename and after it until the
/// old file has been quiet for a while. Nothing is replaced, and HostError is
/// thrown, when the log's name no longer refers to the file that was read or
/// when the new log cannot get the old one's owner, group, mode and ACL. Until
/// `replaced` is set the log is as it was.
void ReplaceLog(const LogReader& log, std::uint64_t taken, std::string_view fresh, bool& replaced);

/// Cuts a file back to its first `size` bytes.
void TruncateFile(std::string_view name, std::uint64_t size);

/// The size of a file in bytes; 0 when there is none.
std::uint64_t FileSize(std::string_view name);

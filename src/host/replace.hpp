#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/log_file.hpp"

namespace quilo {

struct Descriptor;

/// The new log in the log's place, still open for the bytes that the old file
/// gets after the rename.
struct PlacedLog {
  PlacedLog();
  ~PlacedLog();
  PlacedLog(PlacedLog&&) noexcept;
  PlacedLog& operator=(PlacedLog&&) noexcept;
  std::unique_ptr<Descriptor> file;  ///< the new log, opened for appending
  std::string target;                ///< the log's path, symbolic links resolved
  std::uint64_t carried = 0;         ///< bytes of the old file in the new log
};

/// The first half of ReplaceLog: the new log gets the old file's lines beyond
/// `taken` and then takes the log's name, at a moment when the old file ends
/// between two lines if one comes within a moment. An unfinished last line
/// that stays goes along as it stands when no other process holds the old file
/// open for writing, so that what a writer appends by the name afterwards
/// finishes it; one that a writer holds stays, for the writer to finish in the
/// old file.
PlacedLog PlaceNewLog(const LogReader& log, std::uint64_t taken, std::string_view fresh, bool& replaced);

/// The second half of ReplaceLog: carries over what writers that had the old
/// file open still append to it, each line whole and between two lines of the
/// new log, until it has been quiet for a while, and makes the new log durable.
void CarryOverLateLines(const LogReader& log, PlacedLog& placed);

/// Puts the complete file `fresh` in the place of the log that `log` has open (a
/// symbolic link is followed and kept), by a rename within the log's own
/// filesystem: the log is never missing and never half written. The log's bytes
/// beyond `taken` (lines a mailer appended meanwhile, and an unfinished last
/// line: see PlaceNewLog) are carried over before the rename, and what the old
/// file gets after it until the old file has been quiet for a while, so that no
/// line is split. Nothing is replaced, and HostError is
/// thrown, when the log's name no longer refers to the file that was read or
/// when the new log cannot get the old one's owner, group, mode and ACL. Until
/// `replaced` is set the log is as it was.
void ReplaceLog(const LogReader& log, std::uint64_t taken, std::string_view fresh, bool& replaced);

/// Cuts a file back to its first `size` bytes.
void TruncateFile(std::string_view name, std::uint64_t size);

/// The size of a file in bytes; 0 when there is none.
std::uint64_t FileSize(std::string_view name);

}  // namespace quilo

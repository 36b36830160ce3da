#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilo {

/// The record of one hand-over of old lines from the log to a dated file, kept
/// in TEMP from before the new log is written until the archiver has stored the
/// dated file, so that a run killed at any moment is finished by the next one.
struct HandOverRecord {
  enum class State {
    kWriting,    ///< the new log and the pending old lines are being written
    kReady,      ///< both are on the disk; the new log may or may not be in place
    kDated,      ///< the old lines are all in the dated file, which awaits the archiver
    kArchiving,  ///< the dated file is being given to the archiver: once it is gone, it is stored
  };
  State state = State::kWriting;
  std::uint64_t created = 0;  ///< when the hand-over began, for the order of later ones
  std::string log;            ///< the log's name
  std::uint64_t device = 0;   ///< the log read, before its replacement
  std::uint64_t inode = 0;
  std::uint64_t logSize = 0;    ///< bytes of the log taken
  std::string fresh;            ///< the new log before it takes the log's name
  std::string pending;          ///< the old lines before they join the dated file; empty for a cut, which keeps none
  std::string dated;            ///< the dated file
  std::int64_t datedSize = -1;  ///< the dated file's size before it grows; -1: there was none
  std::string handing;          ///< the free name the dated file takes to enter the archive, if any
  // What the pending file holds, once it is complete: what a record whose files
  // are gone names as missing. A record of an earlier version does not say.
  std::int64_t oldLines = -1;  ///< the old lines; -1: not said
  std::int64_t oldBytes = -1;  ///< their bytes; -1: not said
  std::string oldFirst;        ///< the "dd mmm" stamp of the first dated old line
  std::string oldLast;         ///< the day stamp of the last one
};

/// The record as the lines of its file.
std::string FormatHandOverRecord(const HandOverRecord& record);

/// True when the text begins with a record's first line: the file is a record,
/// whole or damaged, and not another file of a name like a record's.
bool BeginsHandOverRecord(std::string_view text);

/// The record that the lines of a file hold, with or without what its pending
/// file holds; nothing when they are damaged.
std::optional<HandOverRecord> ParseHandOverRecord(std::string_view text);

}  // namespace quilo

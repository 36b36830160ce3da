#pragma once

#include <string>
#include <vector>

#include "host/log_file.hpp"

namespace quilo {

/// A process that has the log open for writing.
struct LogWriter {
  int pid = 0;
  std::string name;  ///< its command name
};

/// What a look at the other processes' open files found.
struct WriterSearch {
  std::vector<LogWriter> keepOpen;  ///< writers that held the file open all through the look
  int uninspectable = 0;            ///< processes whose open files could not be seen
};

/// Looks for other processes holding the file open for writing. A writer that
/// opens, appends and closes per line is not a holder; one that stays for about
/// a second keeps the file open and would go on writing into it after a rename.
WriterSearch FindKeepOpenWriters(const FileIdentity& file);

/// True when, at one look, another process that can be seen has the file open
/// for writing: one in the middle of a line finishes the line through it.
bool HeldOpenForWriting(const FileIdentity& file);

}  // namespace quilo

#pragma once

#include <string>
#include <string_view>

namespace quilo {

// Places that a run will write, tried before it writes anything: each answer is
// what stands in the way, with the fix in sight ("the directory www does not
// exist: create it"), or empty when nothing does. Nothing is created, opened for
// writing or locked. Names are DOS-style, as the settings give them.

/// What keeps the run from writing a result of the name as it writes one: a new
/// file beside it renamed into its place (a symbolic link followed), a device or
/// a FIFO written in place. `directoryMayBeMade`: a missing directory whose own
/// directory is there and writable is made by the run (the web site's).
std::string WhyNotWritable(std::string_view dosName, bool directoryMayBeMade = false);

/// What keeps the run from making files of its own with the prefix (TEMP: its
/// directory part, then the first letters of every name made there).
std::string WhyNoFilesCanBeMadeWith(std::string_view dosPrefix);

/// What keeps the run from making a new file beside an existing one of the
/// name, in its directory (a history store's journal, a new log).
std::string WhyNothingCanBeMadeBeside(std::string_view dosName);

/// The directory of a name in host form that does not exist yet and whose own
/// directory does: the one that WhyNotWritable lets the run make. Empty for none.
std::string DirectoryToMake(std::string_view dosName);

/// A name as failure lines show it: in host form, "/" between directories.
std::string ShownName(std::string_view dosName);

}  // namespace quilo

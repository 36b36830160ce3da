#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quilo {

// The files of the web site: a directory of pages beside the index page. The
// names here are host paths (as HostName gives them), and a page is written
// whole from memory.

/// What stands under a host path.
enum class EntryKind { kNone, kFile, kDirectory, kOther };

/// The kind of the entry at the path (a symbolic link is not followed).
EntryKind KindOf(const std::string& path);

/// The names in a directory (without "." and ".."), sorted; none when it cannot be read.
std::vector<std::string> EntriesOf(const std::string& dir);

/// True when the directory holds an entry (besides "." and ".."); false when it cannot be read.
bool HoldsEntries(const std::string& dir);

/// The names of the regular files in a directory (a symbolic link is none), sorted.
std::vector<std::string> FilesIn(const std::string& dir);

/// Creates a directory; throws HostError when it cannot.
void MakeDirectory(const std::string& path);

/// Creates a directory that takes the owner and group of the file `like` and its
/// permission bits, with the search bit beside each read bit (as far as the
/// user may give them); as a plain new directory when there is no such file.
void MakeDirectoryLike(const std::string& path, const std::string& like);

/// The bytes of a file; none when it cannot be read.
std::string BytesOf(const std::string& path);

/// True when the path is a regular file (a symbolic link followed) that holds exactly the bytes.
bool HoldsBytes(const std::string& path, std::string_view bytes);

/// Writes the bytes to a new file beside `target` (a symbolic link followed), as
/// OpenReplacement makes it, and gives its path: renamed over the target it takes
/// its place whole. `shown` names the target in a failure.
std::string WriteReplacement(const std::string& target, std::string_view bytes, const std::string& like,
                             std::string_view shown);

/// Writes the bytes to a new file at the path, which must not exist, with the
/// owner and mode of the file `like` (OpenNewFile). `shown` names it in a failure.
void WriteNewFile(const std::string& path, std::string_view bytes, const std::string& like, std::string_view shown);

/// Renames the entry `from` (a whole directory, say) to `to`; throws HostError naming `shown` when it cannot.
void RenameEntry(const std::string& from, const std::string& to, std::string_view shown);

/// Removes a file or a whole directory with all it holds; nothing when there is none.
/// A symbolic link is removed, never followed.
void RemoveTree(const std::string& path);

/// The path of a new entry of this run's own beside `parent` + `name` (the
/// form that RemoveLeftoversBeside knows), where a whole directory is made
/// before it takes that name.
std::string NewEntryBeside(const std::string& parent, const std::string& name);

/// Removes what runs that ended half-way left beside `parent` + `name`: the
/// entries "." + name + ".new-" + a process id (and that with "~") of processes
/// that no longer run, as sites were once written.
void RemoveLeftoversBeside(const std::string& parent, const std::string& name);

/// Removes the new files that runs which ended half-way left among the files of the directory
/// (FilesIn: see ReplacementOfARunGone), and takes them out of the list.
void RemoveReplacementLeftovers(const std::string& dir, std::vector<std::string>& files);

}  // namespace quilo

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

/// Creates a directory; throws HostError when it cannot.
void MakeDirectory(const std::string& path);

/// Writes a new file with the bytes, failing when one of the name exists.
void WriteNewFile(const std::string& path, std::string_view bytes);

/// Removes a file or a whole directory with all it holds; nothing when there is none.
/// A symbolic link is removed, never followed.
void RemoveTree(const std::string& path);

/// Puts the directory `fresh` in the place of `target` in one step: the two are
/// exchanged (the old directory is then under the name `fresh`), or `fresh` is
/// renamed when there is no `target`. Where the filesystem cannot exchange
/// names, the old one is renamed to `fresh` + "~" first and comes under `fresh` after.
void SwapDirectoryIn(const std::string& fresh, const std::string& target);

/// A name beside `parent` + `name` that is this run's own, for a new file or
/// directory that is to take its place: "." + name + ".new-" + the process id.
std::string FreshNameBeside(const std::string& parent, const std::string& name);

/// Removes what runs that ended half-way left under FreshNameBeside(parent, name)
/// (and its name with "~"): the names of processes that no longer run.
void RemoveLeftoversBeside(const std::string& parent, const std::string& name);

/// Renames a file over another in one step.
void RenameOver(const std::string& from, const std::string& to);

}  // namespace quilo

#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/programs.hpp"

namespace quilo {

/// A fresh temporary directory, removed with everything in it at the end of the test.
struct ScratchDir {
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  /// A path inside the directory.
  std::filesystem::path operator/(std::string_view name) const { return path / std::string(name); }

  std::filesystem::path path;
};

/// Writes the bytes to the file as they are.
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);

/// The bytes of a file; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& file);

/// Lines joined with CR LF, each line ended by one.
std::string CrLfLines(const std::vector<std::string>& lines);

/// The lines of a text, without their ends (`lineEnd`, "\r\n" or "\n"); a last line may lack its end.
std::vector<std::string> TextLines(const std::string& text, std::string_view lineEnd);

/// What a run of the built quilo binary left.
struct RunResult {
  int status = -1;
  std::string out;  ///< stdout as UTF-8
  std::string err;  ///< stderr as UTF-8
};

/// Runs the command (the program, then its arguments, each passed as it is) in
/// the directory, with no input.
RunResult RunProgramIn(const std::filesystem::path& dir, const std::vector<std::string>& command);

/// Runs the built quilo in the directory with the arguments (each one passed
/// as it is), with today fixed at noon of the date "yyyy-mm-dd" (FakedClock); a test
/// that calls it starts with SKIP_WITHOUT_FAKETIME().
RunResult RunQuiloIn(const std::filesystem::path& dir, const std::vector<std::string>& arguments,
                     std::string_view today = "2026-03-02");

/// A whole run without arguments in a fresh directory that `setUp` fills, and in
/// `took` how long it lasted: a test that disturbs runs at random moments draws
/// them from a whole run's length, so that they fall all over a run however
/// slowly a loaded machine or a sanitizer build lets it go.
RunResult TimedWholeRun(const std::function<void(const ScratchDir&)>& setUp, std::string_view today,
                        std::chrono::milliseconds& took);

/// A run of the built quilo started in the background, in a process group of its own.
struct BackgroundRun {
  int pid = -1;  ///< the first program of the run, leader of the group
  std::unique_ptr<ScratchDir> capture;
};

/// Starts quilo as RunQuiloIn does, without waiting; `prefix` is put before the
/// command (a program that runs it as another user, say).
BackgroundRun StartQuiloIn(const std::filesystem::path& dir, const std::vector<std::string>& arguments,
                           std::string_view today = "2026-03-02", const std::vector<std::string>& prefix = {});

/// Waits for a run started in the background and gives what it left.
RunResult FinishQuilo(BackgroundRun& run);

/// Kills a run started in the background, with every program it started (the
/// archiver, say), by SIGKILL.
void KillQuilo(const BackgroundRun& run);

/// Empty when the user and group of that numeric id can work in the directory (enter
/// it and write there) and run a copy of the built quilo beside it; otherwise why not.
/// A test that runs quilo as another user starts with it and skips naming the reason.
std::string CannotRunQuiloAs(const std::filesystem::path& dir, std::string_view user);

/// RunQuiloIn as the user and group of that numeric id (for the root running the
/// tests), on a copy of the built quilo: the build tree may lie in a directory
/// that the user cannot enter, such as a fresh clone under a 0700 one.
RunResult RunQuiloAs(const std::filesystem::path& dir, std::string_view user, const std::vector<std::string>& arguments,
                     std::string_view today = "2026-03-02");

/// RunQuiloIn with the file size limit lowered to `bytes` and SIGXFSZ at its default
/// action, as a shell leaves them after "ulimit -f": a write beyond the limit fails.
RunResult RunQuiloWithFileSizeLimit(const std::filesystem::path& dir, unsigned long bytes,
                                    std::string_view today = "2026-03-02");

/// The names of the entries in a directory, sorted.
std::vector<std::string> DirectoryEntries(const std::filesystem::path& dir);

/// Every entry under the directory by its relative path, with its kind, mode,
/// time of last change and (for a file) its bytes: two trees that compare equal
/// were not touched in between.
std::map<std::string, std::string> TreeOf(const std::filesystem::path& dir);

}  // namespace quilo

/*
 * Gives tests throwaway directories and runs programs in them, chiefly the built quilo under a
 * faked clock. A command is quoted into one shell line that sends its output to files in a second
 * scratch directory, and those files are read back once the program has ended. A run is either
 * waited for at once, or started in the background and then passed to FinishQuilo, with
 * BackgroundRun owning the capture directory in between. Other helpers run quilo as another user
 * or with a file size limit, and record a directory's state for comparison.
 */
#include "support/scratch.hpp"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace quilo {

namespace {

// Inside single quotes the shell leaves every character alone except the quote itself, so that one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quilo-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X characters, so it needs the string's own writable
  // buffer.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // A test may have taken away its own rights to the directory, and then remove_all could not
  // empty it. Errors are ignored because a destructor must not throw.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path, ignored);
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as empty, just like one without content.
std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A line end at the very end of the text adds no empty last line, but empty lines in between are
// kept: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> TextLines(const std::string& text, std::string_view lineEnd) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    // Without a further line end, find gives npos and min turns it into the end of the text.
    std::size_t end = std::min(text.find(lineEnd, at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + lineEnd.size();
  }
  return lines;
}

namespace {

// The shell's line that runs the command in the directory, its output captured.
std::string CommandLine(const std::filesystem::path& dir, const std::vector<std::string>& command,
                        const ScratchDir& capture) {
  // exec replaces the shell with the program, so the process number and exit status are the
  // program's own.
  std::string line = "cd " + Quoted(dir.string()) + " && exec";
  for (const std::string& word : command) line += " " + Quoted(word);
  // The output files lie outside the working directory, so they do not show up when a test lists
  // it. Input from /dev/null keeps a program from waiting for a terminal.
  line += " </dev/null >" + Quoted((capture / "out").string()) + " 2>" + Quoted((capture / "err").string());
  return line;
}

std::vector<std::string> QuiloCommand(const std::vector<std::string>& arguments, std::string_view today,
                                      const std::string& binary = QUILO_BINARY) {
  static const std::string kNoFaketime = MissingFaketime();
  // Without the library quilo would run on the real date, so the test is marked as failed with the
  // cause.
  if (!kNoFaketime.empty()) ADD_FAILURE() << kNoFaketime << ": the test must start with SKIP_WITHOUT_FAKETIME()";
  std::vector<std::string> command = FakedClock("@" + std::string(today) + " 12:00:00");
  command.push_back(binary);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

RunResult Captured(int raw, const ScratchDir& capture) {
  RunResult result;
  // A program ended by a signal has no exit status and is reported as -1.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadBytes(capture / "out");
  result.err = ReadBytes(capture / "err");
  return result;
}

}  // namespace

RunResult RunProgramIn(const std::filesystem::path& dir, const std::vector<std::string>& command) {
  ScratchDir capture;
  return Captured(std::system(CommandLine(dir, command, capture).c_str()), capture);
}

RunResult RunQuiloIn(const std::filesystem::path& dir, const std::vector<std::string>& arguments,
                     std::string_view today) {
  return RunProgramIn(dir, QuiloCommand(arguments, today));
}

RunResult TimedWholeRun(const std::function<void(const ScratchDir&)>& setUp, std::string_view today,
                        std::chrono::milliseconds& took) {
  ScratchDir dir;
  setUp(dir);
  // The clock starts after the set-up, so only the run itself is measured, including the start of
  // the process.
  const auto start = std::chrono::steady_clock::now();
  RunResult result = RunQuiloIn(dir.path, {}, today);
  took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  return result;
}

namespace {

BackgroundRun StartCommandIn(const std::filesystem::path& dir, const std::vector<std::string>& command) {
  BackgroundRun run;
  run.capture = std::make_unique<ScratchDir>();
  std::string line = CommandLine(dir, command, *run.capture);
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // Both parent and child set the group, because either may run first. The group thus exists
    // before KillQuilo can signal it.
    setpgid(0, 0);
    execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    // _exit skips the exit handlers and buffered output that the child copied from the test
    // process.
    _exit(127);
  }
  setpgid(child, child);
  run.pid = child;
  return run;
}

std::vector<std::string> AsUser(std::string_view user) {
  const std::string id(user);
  // Clearing the supplementary groups matters: rights inherited through them could open files that
  // the user may not reach.
  return {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
}

// A copy of the built quilo in a directory of its own that every user may enter.
struct QuiloCopy {
  // mkdtemp makes a directory that only its owner may enter, so read and enter rights are added
  // for the others.
  QuiloCopy() {
    std::filesystem::copy_file(QUILO_BINARY, binary);
    std::filesystem::permissions(place.path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                 std::filesystem::perms::group_exec |
                                                 std::filesystem::perms::others_read |
                                                 std::filesystem::perms::others_exec);
  }
  // Declared before binary, whose initialiser uses it. Members are set up in this order, ahead of
  // the constructor's body.
  ScratchDir place;
  std::string binary = (place / "quilo").string();
};

}  // namespace

BackgroundRun StartQuiloIn(const std::filesystem::path& dir, const std::vector<std::string>& arguments,
                           std::string_view today, const std::vector<std::string>& prefix) {
  std::vector<std::string> command = prefix;
  // The prefix stands before env, so a program named there starts without the preloaded library.
  for (const std::string& word : QuiloCommand(arguments, today)) command.push_back(word);
  return StartCommandIn(dir, command);
}

RunResult FinishQuilo(BackgroundRun& run) {
  int raw = 0;
  // A signal can interrupt the wait while the child still runs, so the wait is repeated.
  while (waitpid(run.pid, &raw, 0) < 0 && errno == EINTR) {
  }
  return Captured(raw, *run.capture);
}

// Does not wait for the end. FinishQuilo still has to collect the process.
void KillQuilo(const BackgroundRun& run) {
  // The whole group: quilo, which leads it, and whatever it started there.
  kill(-run.pid, SIGKILL);
}

std::string CannotRunQuiloAs(const std::filesystem::path& dir, std::string_view user) {
  QuiloCopy copy;
  std::vector<std::string> command = AsUser(user);
  // The word after the script becomes $0, so the path of the copy reaches the shell without being
  // quoted into the script.
  for (const char* word : {"sh", "-c", "test -w . && test -x \"$0\"", copy.binary.c_str()}) command.push_back(word);
  BackgroundRun run = StartCommandIn(dir, command);
  if (FinishQuilo(run).status == 0) return "";
  return "user " + std::string(user) + " cannot work in " + dir.string() + " or run a program in " +
         copy.place.path.string() + ": a directory above them is closed to it";
}

RunResult RunQuiloAs(const std::filesystem::path& dir, std::string_view user, const std::vector<std::string>& arguments,
                     std::string_view today) {
  // Lives until FinishQuilo returns, so the binary is not deleted under the running program.
  QuiloCopy copy;
  std::vector<std::string> command = AsUser(user);
  for (const std::string& word : QuiloCommand(arguments, today, copy.binary)) command.push_back(word);
  BackgroundRun run = StartCommandIn(dir, command);
  return FinishQuilo(run);
}

RunResult RunQuiloWithFileSizeLimit(const std::filesystem::path& dir, unsigned long bytes, std::string_view today) {
  rlimit before{};
  if (getrlimit(RLIMIT_FSIZE, &before) != 0) throw std::runtime_error("getrlimit failed");
  rlimit small = before;
  // Only the soft limit is lowered, since an unprivileged process could not raise the hard one
  // again. Child processes inherit it, and it holds for the test process too until it is restored.
  small.rlim_cur = bytes;
  // An ignored signal stays ignored in a started program, so the default is put in place for the
  // run.
  auto handler = std::signal(SIGXFSZ, SIG_DFL);
  if (setrlimit(RLIMIT_FSIZE, &small) != 0) throw std::runtime_error("setrlimit failed");
  RunResult result = RunQuiloIn(dir, {}, today);
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, handler);
  return result;
}

std::vector<std::string> DirectoryEntries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  // The iterator gives entries in no fixed order, and sorting makes lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// Maps each relative path to its mode, modification time and, for a regular file, its bytes. Two
// equal maps from before and after a run show that nothing was added, removed or rewritten, even
// with the same content.
std::map<std::string, std::string> TreeOf(const std::filesystem::path& dir) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    struct stat info {};
    // lstat describes a symbolic link itself and not the file it points to.
    if (lstat(entry.path().c_str(), &info) != 0) continue;
    std::string value = std::to_string(info.st_mode) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
                        std::to_string(info.st_mtim.tv_nsec);
    if (S_ISREG(info.st_mode)) value += " " + ReadBytes(entry.path());
    tree[std::filesystem::relative(entry.path(), dir).string()] = value;
  }
  return tree;
}

}  // namespace quilo

#include "support/scratch.hpp"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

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
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path, ignored);
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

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

namespace {

std::string QuiloCommand(const std::filesystem::path& dir, const std::vector<std::string>& arguments,
                         std::string_view today, std::string_view prefix, const ScratchDir& capture) {
  std::string command = "cd " + Quoted(dir.string()) + " && exec " + std::string(prefix) + " faketime " +
                        Quoted(std::string(today) + " 12:00:00") + " " + Quoted(QUILO_BINARY);
  for (const std::string& argument : arguments) command += " " + Quoted(argument);
  command += " </dev/null >" + Quoted((capture / "out").string()) + " 2>" + Quoted((capture / "err").string());
  return command;
}

RunResult Captured(int raw, const ScratchDir& capture) {
  RunResult result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadBytes(capture / "out");
  result.err = ReadBytes(capture / "err");
  return result;
}

}  // namespace

RunResult RunQuiloIn(const std::filesystem::path& dir, const std::vector<std::string>& arguments,
                     std::string_view today) {
  ScratchDir capture;
  return Captured(std::system(QuiloCommand(dir, arguments, today, "", capture).c_str()), capture);
}

BackgroundRun StartQuiloIn(const std::filesystem::path& dir, const std::vector<std::string>& arguments,
                           std::string_view today, std::string_view prefix) {
  BackgroundRun run;
  run.capture = std::make_unique<ScratchDir>();
  std::string command = QuiloCommand(dir, arguments, today, prefix, *run.capture);
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    setpgid(0, 0);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(child, child);
  run.pid = child;
  return run;
}

RunResult FinishQuilo(BackgroundRun& run) {
  int raw = 0;
  while (waitpid(run.pid, &raw, 0) < 0 && errno == EINTR) {
  }
  return Captured(raw, *run.capture);
}

void KillQuilo(const BackgroundRun& run) { kill(-run.pid, SIGKILL); }

RunResult RunQuiloAs(const std::filesystem::path& dir, std::string_view user, const std::vector<std::string>& arguments,
                     std::string_view today) {
  std::string prefix = "setpriv --reuid=" + std::string(user) + " --regid=" + std::string(user) + " --clear-groups";
  BackgroundRun run = StartQuiloIn(dir, arguments, today, prefix);
  return FinishQuilo(run);
}

RunResult RunQuiloWithFileSizeLimit(const std::filesystem::path& dir, unsigned long bytes, std::string_view today) {
  rlimit before{};
  if (getrlimit(RLIMIT_FSIZE, &before) != 0) throw std::runtime_error("getrlimit failed");
  rlimit small = before;
  small.rlim_cur = bytes;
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
  std::sort(names.begin(), names.end());
  return names;
}

#include "host/process.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>

#include "host/host_error.hpp"

extern char** environ;

void IgnoreFileSizeLimitSignal() { signal(SIGXFSZ, SIG_IGN); }

std::optional<int> RunProgram(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return std::nullopt;
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return std::nullopt;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw HostError("Cannot wait for", arguments[0]);
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

std::string InstalledExampleConfiguration() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "";
  std::filesystem::path example =
      (program.parent_path() / QUILO_DOCDIR_FROM_BINDIR / "QUILO.CFG").lexically_normal();
  return std::filesystem::is_regular_file(example, error) ? example.string() : "";
}

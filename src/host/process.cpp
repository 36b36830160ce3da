#include "host/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "host/descriptor.hpp"
#include "host/file_names.hpp"
#include "host/host_error.hpp"
#include "text/checksums.hpp"

namespace quilo {

void IgnoreFileSizeLimitSignal() { signal(SIGXFSZ, SIG_IGN); }

namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
int endingPipe[2] = {-1, -1};

extern "C" void NoteEndingSignal(int signalNumber) {
  int saved = errno;
  unsigned char byte = static_cast<unsigned char>(signalNumber);
  ssize_t ignored = write(endingPipe[1], &byte, 1);
  (void)ignored;
  errno = saved;
}

// The ending signals go to the pipe while a program runs; the earlier actions
// come back afterwards, and a signal that the run ignores (nohup) stays ignored.
struct EndingSignalsNoted {
  struct sigaction previous[4] = {};
  EndingSignalsNoted() {
    if (pipe2(endingPipe, O_CLOEXEC | O_NONBLOCK) != 0)
      throw HostError("Cannot run a program", "", std::strerror(errno));
    for (int i = 0; i < 4; ++i) {
      sigaction(kEndingSignals[i], nullptr, &previous[i]);
      if (previous[i].sa_handler == SIG_IGN) continue;
      struct sigaction action {};
      action.sa_handler = NoteEndingSignal;
      sigemptyset(&action.sa_mask);
      sigaction(kEndingSignals[i], &action, nullptr);
    }
  }
  ~EndingSignalsNoted() {
    for (int i = 0; i < 4; ++i) sigaction(kEndingSignals[i], &previous[i], nullptr);
    close(endingPipe[0]);
    close(endingPipe[1]);
    endingPipe[0] = endingPipe[1] = -1;
  }
  int Noted() const {
    unsigned char byte = 0;
    return read(endingPipe[0], &byte, 1) == 1 ? byte : 0;
  }
};

// True once the child has ended, without reaping it: until it is reaped its
// number cannot go to another process, so its group can still be killed safely.
bool Ended(pid_t child, bool wait) {
  siginfo_t info{};
  for (;;) {
    int done = waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT | (wait ? 0 : WNOHANG));
    if (done < 0 && errno == EINTR) continue;
    return done == 0 && info.si_pid == child;
  }
}

// Ends the group: asked first, killed when it does not go within a few seconds.
void EndGroup(pid_t child) {
  kill(-child, SIGTERM);
  for (int i = 0; i < 300 && !Ended(child, false); ++i) usleep(10000);
  kill(-child, SIGKILL);
  Ended(child, true);
}

// Reaps the ended child, after what it left of its group is killed.
int Reap(pid_t child) {
  kill(-child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Reads what the pipe holds now; false once every writer has closed it.
bool ReadAvailable(int fd, std::string& into) {
  char chunk[65536];
  for (;;) {
    ssize_t got = ReadSome(fd, chunk, sizeof chunk);
    if (got == 0) return false;
    if (got < 0) return true;
    into.append(chunk, static_cast<std::size_t>(got));
  }
}

}  // namespace

LimitedRun RunProgramWithLimit(const std::vector<std::string>& arguments, double seconds, bool withErrors) {
  LimitedRun result;
  if (arguments.empty()) {
    result.end = LimitedRun::End::kNotStarted;
    return result;
  }
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  EndingSignalsNoted signals;
  int output[2], failure[2];
  if (pipe2(output, O_CLOEXEC) != 0) throw HostError("Cannot run", arguments[0], std::strerror(errno));
  if (pipe2(failure, O_CLOEXEC) != 0) {
    close(output[0]);
    close(output[1]);
    throw HostError("Cannot run", arguments[0], std::strerror(errno));
  }
  const pid_t parent = getpid();
  pid_t child = fork();
  if (child == 0) {
    // Only calls that are safe between fork and exec.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int number : kEndingSignals) {
      struct sigaction now {};
      sigaction(number, nullptr, &now);
      if (now.sa_handler != SIG_IGN) sigaction(number, &standard, nullptr);
    }
    int nothing = open("/dev/null", O_RDWR);
    if (nothing >= 0) dup2(nothing, 0);
    dup2(output[1], 1);
    dup2(withErrors || nothing < 0 ? output[1] : nothing, 2);
    execv(argv[0], argv.data());
    int error = errno;
    ssize_t ignored = write(failure[1], &error, sizeof error);
    (void)ignored;
    _exit(127);
  }
  close(output[1]);
  close(failure[1]);
  if (child < 0) {
    close(output[0]);
    close(failure[0]);
    throw HostError("Cannot run", arguments[0], std::strerror(errno));
  }
  setpgid(child, child);  // the same as the child's own call, whichever comes first
  int error = 0;
  bool notStarted = ReadSome(failure[0], &error, sizeof error) == static_cast<ssize_t>(sizeof error);
  close(failure[0]);
  // A program it left behind may keep the output open: it is read as it comes.
  fcntl(output[0], F_SETFL, O_NONBLOCK);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  bool outputOpen = true;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      EndGroup(child);
      result.end = LimitedRun::End::kTimedOut;
      break;
    }
    pollfd watched[2] = {{outputOpen ? output[0] : -1, POLLIN, 0}, {endingPipe[0], POLLIN, 0}};
    // The child's end is looked for at least every tenth of a second.
    poll(watched, 2, static_cast<int>(std::min<long long>(left.count(), 100)));
    if (int noted = signals.Noted()) {
      EndGroup(child);
      result.end = LimitedRun::End::kInterrupted;
      result.signalNumber = noted;
      break;
    }
    if (outputOpen) outputOpen = ReadAvailable(output[0], result.output);
    if (Ended(child, false)) break;
  }
  int status = Reap(child);
  ReadAvailable(output[0], result.output);
  close(output[0]);
  if (result.end == LimitedRun::End::kExited) {
    if (notStarted) {
      result.end = LimitedRun::End::kNotStarted;
      result.reason = std::strerror(error);
    } else if (WIFSIGNALED(status)) {
      result.end = LimitedRun::End::kSignalled;
      result.signalNumber = WTERMSIG(status);
    } else {
      result.status = WEXITSTATUS(status);
    }
  }
  return result;
}

std::vector<std::string> ProgramPlaces(const std::string& program) {
  if (program.find('/') != std::string::npos) return {program};
  const char* path = std::getenv("PATH");
  std::string directories = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::vector<std::string> places;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = directories.find(':', start);
    std::string directory = directories.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty entry is the current directory, as the shell takes it.
    places.push_back((directory.empty() ? std::string(".") : directory) + "/" + program);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return places;
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string InstalledExampleConfiguration() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "";
  std::filesystem::path example = (program.parent_path() / QUILO_DOCDIR_FROM_BINDIR / "QUILO.CFG").lexically_normal();
  return std::filesystem::is_regular_file(example, error) ? example.string() : "";
}

std::string ProgramBuild() {
  // The program's bytes themselves: its times are not to be trusted (a faked clock moves them too).
  Descriptor program(open("/proc/self/exe", O_RDONLY | O_CLOEXEC));
  if (program.fd < 0) return "";
  std::vector<char> chunk(1 << 20);
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
  while (std::size_t got = ReadOrFail(program.fd, chunk.data(), chunk.size(), "/proc/self/exe")) {
    crc = Crc32(std::string_view(chunk.data(), got), crc);
    size += got;
  }
  return std::to_string(size) + " " + std::to_string(crc);
}

void ChangeDirectory(std::string_view dosName) {
  const std::string path = HostName(dosName);
  if (chdir(path.c_str()) != 0)
    throw HostError("Cannot enter the directory", std::string(dosName), std::strerror(errno));
}

}  // namespace quilo

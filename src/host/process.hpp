#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quilo {

/// Makes a write beyond the process's file-size limit fail as a write error
/// instead of ending the process, so that the run can report it.
void IgnoreFileSizeLimitSignal();

/// How a program run with a time limit ended.
struct LimitedRun {
  enum class End {
    kExited,       ///< it exited by itself: `status`
    kSignalled,    ///< a signal ended it: `signalNumber`
    kTimedOut,     ///< it ran past the limit; its process group was killed
    kInterrupted,  ///< a signal told this run to end: `signalNumber`; the program's group was ended
    kNotStarted,   ///< it could not be started: `reason`
  };
  End end = End::kExited;
  int status = 0;
  int signalNumber = 0;
  std::string reason;
  std::string output;  ///< what it wrote on its standard output (and error, when asked)
};

/// A signal told the run to end while it waited for a program, which was ended
/// too; the driver ends the run with 128 + the signal.
class EndedBySignal : public std::runtime_error {
 public:
  EndedBySignal(int number, const std::string& message) : std::runtime_error(message), signalNumber(number) {}
  int signalNumber;
};

/// Runs a program (argument 0, a path) without a shell in a process group of
/// its own, with its standard input closed off and its output captured (its
/// errors too, in among it, when `withErrors`; else they go nowhere), and waits
/// for it at most `seconds`. A hangup, interrupt, quit or termination signal to
/// this run meanwhile ends the program's group and is then reported
/// (kInterrupted) for the run to end by; the program also ends when this
/// process dies.
LimitedRun RunProgramWithLimit(const std::vector<std::string>& arguments, double seconds, bool withErrors);

/// The places where a program is looked for, in order: the name itself when it
/// holds a "/", else the name in each directory of PATH.
std::vector<std::string> ProgramPlaces(const std::string& program);

/// True when the path names a regular file that this process may execute.
bool IsExecutableFile(const std::string& path);

/// The example QUILO.CFG that an installation of the running program holds
/// (its documentation directory beside the program's own), as a path of the
/// host; empty when there is none, as for a program run from its build tree.
std::string InstalledExampleConfiguration();

/// Tells one build of the running program from another: the size and CRC-32
/// of the program's file; empty when it cannot be read.
std::string ProgramBuild();

/// Makes the directory of a DOS-style name the process's current directory;
/// throws HostError when it cannot.
void ChangeDirectory(std::string_view dosName);

}  // namespace quilo

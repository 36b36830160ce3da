#pragma once

#include <optional>
#include <string>
#include <vector>

/// Makes a write beyond the process's file-size limit fail as a write error
/// instead of ending the process, so that the run can report it.
void IgnoreFileSizeLimitSignal();

/// Runs a program with its arguments (argument 0 is the program) without a shell
/// and waits for it; a program name without "/" is searched in PATH. Gives its
/// exit status (128 + the signal when a signal ended it), or nothing when the
/// program could not be started.
std::optional<int> RunProgram(const std::vector<std::string>& arguments);

/// What a program printed on its standard output, and its exit status.
struct ProgramOutput {
  int status = 0;
  std::string out;
};

/// Runs a program as RunProgram does, with its standard output captured and its
/// standard input and error closed off; nothing when it could not be started.
std::optional<ProgramOutput> RunProgramForOutput(const std::vector<std::string>& arguments);

/// The places where a program is looked for, in order: the name itself when it
/// holds a "/", else the name in each directory of PATH.
std::vector<std::string> ProgramPlaces(const std::string& program);

/// True when the path names a regular file that this process may execute.
bool IsExecutableFile(const std::string& path);

/// The example QUILO.CFG that an installation of the running program holds
/// (its documentation directory beside the program's own), as a path of the
/// host; empty when there is none, as for a program run from its build tree.
std::string InstalledExampleConfiguration();

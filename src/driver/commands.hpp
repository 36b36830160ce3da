#pragma once

namespace quilo {

/// The command that the program's arguments ask for (a run, --check, --history,
/// --export, --help, --version), on today's date from the clock; returns its ExitStatus.
int RunQuiloMain(int argc, char** argv);

}  // namespace quilo

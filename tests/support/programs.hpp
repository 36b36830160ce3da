#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace quilo {

/// Empty when the program is found in PATH; otherwise the reason for a test that
/// needs it to skip, which names the Debian package that brings it:
/// "tmux is not installed (Debian package tmux)".
std::string MissingProgram(std::string_view program, std::string_view package);

/// Skips the test, naming the package, when the program is not in PATH. A test
/// that needs a program outside the build starts with it.
#define SKIP_WITHOUT_PROGRAM(program, package)                                                        \
  if (const std::string missing_program = MissingProgram(program, package); !missing_program.empty()) \
  GTEST_SKIP() << missing_program

/// Empty when the library that fakes a program's clock is installed; otherwise
/// the reason for a test that needs it to skip, as MissingProgram gives it.
std::string MissingFaketime();

/// Every test that runs quilo with a faked clock (RunQuiloIn, FakedClock) starts with it.
#define SKIP_WITHOUT_FAKETIME()                                                          \
  if (const std::string missing_faketime = MissingFaketime(); !missing_faketime.empty()) \
  GTEST_SKIP() << missing_faketime

/// The words that start a program with its clock set to the moment, in the
/// library's own form ("@2026-03-02 12:00:00", "@2026-03-02 12:00:00 x100"):
/// `env` with the library preloaded and the moment in FAKETIME. The library is
/// loaded directly, not through the faketime wrapper: the wrapper keeps a
/// semaphore named by its process number, which a killed run leaves behind,
/// and a later wrapper that gets the same number then fails to start.
std::vector<std::string> FakedClock(std::string_view moment);

/// The same as shell assignments to put before a command.
std::string FakedClockAssignments(std::string_view moment);

}  // namespace quilo

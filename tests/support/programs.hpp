#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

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

/// Every test that runs quilo through RunQuiloIn, which fixes today with faketime, starts with it.
#define SKIP_WITHOUT_FAKETIME() SKIP_WITHOUT_PROGRAM("faketime", "faketime")

}  // namespace quilo

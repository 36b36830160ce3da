#pragma once

#include <optional>
#include <string>
#include <vector>

/// Runs a program with its arguments (argument 0 is the program) without a shell
/// and waits for it; a program name without "/" is searched in PATH. Gives its
/// exit status (128 + the signal when a signal ended it), or nothing when the
/// program could not be started.
std::optional<int> RunProgram(const std::vector<std::string>& arguments);

# Sourced by the shell tests. `require_program PROGRAM PACKAGE` ends the test as
# skipped (status 77, which ctest counts as a skip) when PROGRAM is not in PATH,
# naming the Debian package that brings it, as the GoogleTest tests do.
require_program() {
  command -v "$1" >/dev/null 2>&1 && return
  echo "$1 is not installed (Debian package $2)"
  exit 77
}

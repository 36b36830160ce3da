#!/usr/bin/env bash
# Every C++ file of the tree is laid out as .clang-format says, by the
# clang-format that tools/setup installs: a file that `clang-format -i` would
# change fails here, named with the lines it would change.
# Usage: format_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/programs.sh"
require_program clang-format-14 clang-format-14
cd "$1"
mapfile -t files < <(find src tests bench -name '*.cpp' -o -name '*.hpp' | sort)
[ ${#files[@]} -gt 0 ] || { echo "FAIL: no C++ files under $1" >&2; exit 1; }
if ! clang-format-14 --style=file --dry-run -Werror "${files[@]}"; then
  echo "FAIL: the files above are not laid out as .clang-format says; run clang-format-14 -i on them" >&2
  exit 1
fi
echo "${#files[@]} files laid out as .clang-format says"

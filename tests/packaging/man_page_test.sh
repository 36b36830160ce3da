#!/usr/bin/env bash
# The manual page must render without a single complaint from either formatter
# that a Debian system reads it with. Usage: man_page_test.sh PAGE
set -euo pipefail
source "$(dirname "$0")/../support/programs.sh"
require_program mandoc mandoc
require_program man man-db
page=$1
status=0

lint=$(mandoc -T lint -W style "$page" 2>&1) || status=$?
if [ $status -ne 0 ] || [ -n "$lint" ]; then
  echo "FAIL: mandoc -T lint (status $status):" >&2
  echo "$lint" >&2
  exit 1
fi

rendered=$(mktemp "${TMPDIR:-/tmp}/quilo-man-XXXXXX")
trap 'rm -f "$rendered"' EXIT
warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >"$rendered") || status=$?
if [ $status -ne 0 ] || [ -n "$warnings" ]; then
  echo "FAIL: man --warnings (status $status):" >&2
  echo "$warnings" >&2
  exit 1
fi
for section in NAME SYNOPSIS DESCRIPTION "COMMAND LINE" CONFIGURATION REPORTS FILES "EXIT STATUS" EXAMPLES; do
  grep -qx "$section" "$rendered" || { echo "FAIL: no $section section" >&2; exit 1; }
done
# Each keyword of QUILO.CFG stands at the head of its own entry.
for keyword in LOG TEMP OUT LANGUAGE CUTLOG "OUTSTAT1 .. OUTSTAT7" ALLSTAT ARCLOG ARCFILE ARCPATH ARCTIME VIEWER ARC DAYS; do
  grep -qE "^ {7}$keyword( |\$)" "$rendered" || { echo "FAIL: QUILO.CFG keyword $keyword is not described" >&2; exit 1; }
done
echo "man page: no warnings"

#!/usr/bin/env bash
# Benchmark of the web site (HTMLSTAT) on a generated year of a node of 3,000 links:
#
#   bench/site.sh [--size SIZE] [DATA_DIR]
#
# The log (quilo_loggen --size SIZE --days 358 --links 3000 --end 2026-03-02
# --seed 1; SIZE 1G unless given) is read with DAYS 365 on two nights: the first
# over all its days but the last (a site made from nothing), the second over the
# whole log on the next day, on top of the first night's site. Printed: the site's
# size against the log's and its files, the share of the site's bytes that the
# second night writes, and each night's run with HTMLSTAT against the same run
# without it in processor seconds (the median of RUNS runs, 3 unless given). Targets: the site at most
# 25 % of the log, the second night writing at most 5 % of it, its site costing
# at most 15 % of the run without the site, the first night's at most 100 %.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
size=1G
if [ "${1:-}" = "--size" ]; then size=$2; shift 2; fi
build=$root/build-bench
data=${1:-$build/data}
runs=${RUNS:-3}

. "$root/bench/common.sh"

log=$data/site-$size.log
[ -s "$log" ] || "$build/bench/quilo_loggen" --size "$size" --days 358 --links 3000 --end 2026-03-02 --seed 1 >"$log"
# The log without its last day: the night before.
before=$data/site-$size-before.log
if [ ! -s "$before" ]; then
  last=$(grep -a '^[0-3][0-9] [A-Z][a-z][a-z] ' "$log" | tail -n 1 | cut -c1-6) # the last stamp, not a day's heading
  awk -v last="$last" 'substr($0, 1, 6) == last { exit } { print }' "$log" >"$before"
fi

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
# dir today: the processor seconds (user and system) of one run of quilo in the
# directory on that day at 23:30: on a machine that others share, the wall time
# says more of them than of the run.
seconds() {
  (cd "$1" && faketime "$2 23:30:00" /usr/bin/time -f '%U %S' -o "$1/.time" "$quilo" -q)
  awk '{ printf "%.4f\n", $1 + $2 }' "$1/.time"
}
# dir log site: a run directory for the log, with the site or without it
prepare() {
  rm -rf "$1" && mkdir -p "$1/tmp" "$1/www"
  ln -s "$2" "$1/bt.log"
  printf 'LOG bt.log\r\nTEMP tmp\r\nLANGUAGE ENG\r\nDAYS 365\r\n' >"$1/QUILO.CFG"
  [ "$3" = site ] && printf 'HTMLSTAT www/index.html\r\n' >>"$1/QUILO.CFG"
  return 0
}
# The files of a site with their inode and modification time, one a line.
files_of() { find "$1" -type f -printf '%P %i %T@ %s\n' | sort; }

# The first night, from nothing; its site is kept for the second.
first=$data/site-first
plain=$data/site-plain
prepare "$plain" "$before" plain
for _ in $(seq "$runs"); do seconds "$plain" 2026-03-01; done | median >"$data/.plain1"
for _ in $(seq "$runs"); do
  prepare "$first" "$before" site
  seconds "$first" 2026-03-01
done | median >"$data/.site1"
files_of "$first/www" >"$data/.files1"

# The second night: a day more, on a copy of the first night's site (hard links:
# a page that the night replaces is a new file, so the first night's stays).
second=$data/site-second
prepare "$plain" "$log" plain
for _ in $(seq "$runs"); do seconds "$plain" 2026-03-02; done | median >"$data/.plain2"
for _ in $(seq "$runs"); do
  prepare "$second" "$log" site
  rm -rf "$second/www" && cp -al "$first/www" "$second/www"
  seconds "$second" 2026-03-02
done | median >"$data/.site2"
files_of "$second/www" >"$data/.files2"

log_bytes=$(stat -L -c %s "$log")
awk -v logBytes="$log_bytes" -v plain1="$(cat "$data/.plain1")" -v site1="$(cat "$data/.site1")" \
  -v plain2="$(cat "$data/.plain2")" -v site2="$(cat "$data/.site2")" '
  FNR == NR { old[$1] = $2 " " $3; next }
  { bytes += $4; files++; if (old[$1] != $2 " " $3) { written += $4; changed++ } }
  END {
    printf "log                 %12d bytes\n", logBytes
    printf "site                %12d bytes in %d files: %.1f %% of the log (target <= 25 %%)\n", bytes, files, 100 * bytes / logBytes
    printf "second night writes %12d bytes in %d files: %.2f %% of the site (target <= 5 %%)\n", written, changed, 100 * written / bytes
    printf "first night         %8.3f s of processor with the site, %.3f s without: the site %.0f %% of the run without it (target <= 100 %%)\n", site1, plain1, 100 * (site1 - plain1) / plain1
    printf "second night        %8.3f s of processor with the site, %.3f s without: the site %.0f %% of the run without it (target <= 15 %%)\n", site2, plain2, 100 * (site2 - plain2) / plain2
  }' "$data/.files1" "$data/.files2"

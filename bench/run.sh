#!/usr/bin/env bash
# Benchmark of whole quilo runs against the floor of merely reading or copying
# the log, measured in the same run on the same machine.
#
#   bench/run.sh [--quick] [DATA_DIR]
#
# Case A: a year of log (200 MB), DAYS 30     floor: wc -l of the log
# Case B: the same log, DAYS 400 (all of it)  floor: cp of the log into TEMP
# Case C: ten times the log (2 GB), DAYS 30   floor: wc -l of the log
# Case B+page: case B with HTMLSTAT, the web page of the window and its reports
# --quick makes the logs ten times smaller (for a first look).
# Each figure is the median of RUNS runs (default 5); RSS is the peak resident set.
# Under case A a peer row times an awk one-liner (mawk) that does no more
# than total the bytes of every link's call-end lines over the whole log.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
quick=0
if [ "${1:-}" = "--quick" ]; then quick=1; shift; fi
build=$root/build-bench
data=${1:-$build/data}
runs=${RUNS:-5}
today=2026-03-02

command -v faketime >/dev/null || { echo "bench: faketime is needed (Debian package faketime)" >&2; exit 2; }
command -v mawk >/dev/null || { echo "bench: mawk is needed (Debian package mawk)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "bench: /usr/bin/time is needed (Debian package time)" >&2; exit 2; }

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target quilo quilo_loggen >/dev/null
quilo=$build/quilo
mkdir -p "$data"

if [ $quick = 1 ]; then size_a=20M; size_c=200M; else size_a=200M; size_c=2G; fi
log_a=$data/year-$size_a.log
log_c=$data/year-$size_c.log
[ -s "$log_a" ] || "$build/bench/quilo_loggen" --size $size_a --days 365 --links 3000 --end $today --seed 1 >"$log_a"
[ -s "$log_c" ] || "$build/bench/quilo_loggen" --size $size_c --days 365 --links 3000 --end $today --seed 2 >"$log_c"

awk_totals='$5=="#"{split(substr($7,2,length($7)-2),a,"/"); i[$6]+=a[1]; o[$6]+=a[2]} END{for(k in i) print k,i[k],o[k]}'

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# Runs "$@" RUNS times in the current directory; prints "median-seconds peak-rss-kb".
measure() {
  local times=() rss=0 out stats start end
  stats=$(mktemp)
  for _ in $(seq "$runs"); do
    sync  # what earlier runs left to write back must not weigh on this one
    start=$(date +%s.%N)
    /usr/bin/time -o "$stats" -f "%M" "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    out=$(tail -n 1 "$stats")
    times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }')")
    [ "$out" -gt "$rss" ] && rss=$out
  done
  rm -f "$stats"
  printf '%s %s\n' "$(printf '%s\n' "${times[@]}" | median)" "$rss"
}

# Prepares a run directory for a log, a window length and more configuration lines.
prepare() {
  local dir=$1 log=$2 days=$3 more=${4:-}
  rm -rf "$dir" && mkdir -p "$dir/tmp"
  printf 'LOG %s\r\nTEMP tmp\r\nLANGUAGE ENG\r\nDAYS %s\r\nCUTLOG 0\r\nARCLOG 0\r\n%s' "$log" "$days" "$more" >"$dir/QUILO.CFG"
}

printf '%-4s %-28s %10s %10s %8s %9s\n' case what quilo-s floor-s ratio rss-MB
run_case() {
  local name=$1 log=$2 days=$3 floor=$4 dir=$data/run-$1
  prepare "$dir" "$log" "$days" "${5:-}"
  read -r q rss < <(cd "$dir" && measure faketime "$today 12:00:00" "$quilo")
  if [ "$floor" = wc ]; then
    read -r f _ < <(measure wc -l "$log")
  else
    read -r f _ < <(cd "$dir" && measure cp "$log" tmp/copy.log)
    rm -f "$dir/tmp/copy.log"
  fi
  awk -v n="$name" -v w="$(basename "$log") DAYS $days" -v q="$q" -v f="$f" -v r="$rss" \
    'BEGIN { printf "%-4s %-28s %10.3f %10.3f %8.2f %9.1f\n", n, w, q, f, (f > 0 ? q / f : 0), r / 1024 }'
  echo "$q" >"$data/.seconds-$name"
  [ "$name" = A ] || return 0
  # The peer: bytes in and out per link from the call-end lines, nothing else.
  local p
  read -r p _ < <(measure mawk "$awk_totals" "$log")
  awk -v n="$name" -v q="$q" -v p="$p" \
    'BEGIN { printf "%-4s %-28s %10s %10.3f %8s   awk is %.1f times quilo\n", n, "mawk byte totals per link", "", p, "", (q > 0 ? p / q : 0) }'
}

run_case A "$log_a" 30 wc
run_case B "$log_a" 400 cp
run_case B+page "$log_a" 400 cp $'HTMLSTAT quilo.html\r\n'
run_case C "$log_c" 30 wc
awk -v b="$(cat "$data/.seconds-B")" -v p="$(cat "$data/.seconds-B+page")" \
  'BEGIN { printf "B+page/B  %.3f (the web page of case B)\n", (b > 0 ? p / b : 0) }'
awk -v a="$(cat "$data/.seconds-A")" -v c="$(cat "$data/.seconds-C")" \
  'BEGIN { printf "C/A  %.2f (the log is ten times larger)\n", (a > 0 ? c / a : 0) }'

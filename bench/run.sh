#!/usr/bin/env bash
# Benchmark of whole quilo runs against the floor of merely reading or copying
# the log, measured in the same run on the same machine, with the ratio of each
# beside its target at the end.
#
#   bench/run.sh [--quick] [--no-history] [DATA_DIR]
#
# Case A: a year of log (200 MB and 1 GB), DAYS 30   floor: wc -l of the log
# Case B: the same logs, DAYS 400 (all of them)     floor: cp of the log into TEMP
# Case B+all: case B with ALLSTAT: what the joined report adds to case B
# Case B+page: case B (200 MB) with HTMLSTAT, the web page of the window and its reports
# Case C: ten times the 200 MB log (2 GB), DAYS 30   floor: wc -l of the log
# Then bench/history.sh (unless --no-history): the history store's first import
# of a year against the run without a store, and a night's additions against
# reading the night's new lines.
# --quick makes the logs ten times smaller (for a first look).
# Each figure is the median of RUNS runs (default 5); RSS is the peak resident set.
# Under case A a peer row times an awk one-liner (mawk) that does no more
# than total the bytes of every link's call-end lines over the whole log.
# Today is fixed by preloading libfaketime (the faketime wrapper's semaphores
# go stale after a killed run and fail later runs).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
quick=0 history=1
while [ $# -gt 0 ]; do
  case $1 in
    --quick) quick=1 ;;
    --no-history) history=0 ;;
    *) break ;;
  esac
  shift
done
build=$root/build-bench
data=${1:-$build/data}
runs=${RUNS:-5}
today=2026-03-02

command -v mawk >/dev/null || { echo "bench: mawk is needed (Debian package mawk)" >&2; exit 2; }
. "$root/bench/common.sh"

if [ $quick = 1 ]; then size_a=20M; size_g=100M; size_c=200M; else size_a=200M; size_g=1G; size_c=2G; fi
log_a=$data/year-$size_a.log
log_g=$data/year-$size_g.log
log_c=$data/year-$size_c.log
[ -s "$log_a" ] || "$build/bench/quilo_loggen" --size $size_a --days 365 --links 3000 --end $today --seed 1 >"$log_a"
[ -s "$log_g" ] || "$build/bench/quilo_loggen" --size $size_g --days 365 --links 3000 --end $today --seed 1 >"$log_g"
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

printf '%-10s %-28s %10s %10s %8s %9s\n' case what quilo-s floor-s ratio rss-MB
run_case() {
  local name=$1 log=$2 days=$3 floor=$4 dir=$data/run-$1
  prepare "$dir" "$log" "$days" "${5:-}"
  read -r q rss < <(cd "$dir" && measure env LD_PRELOAD="$faketime_lib" FAKETIME="@$today 12:00:00" "$quilo")
  if [ "$floor" = wc ]; then
    read -r f _ < <(measure wc -l "$log")
  else
    read -r f _ < <(cd "$dir" && measure cp "$log" tmp/copy.log)
    rm -f "$dir/tmp/copy.log"
  fi
  awk -v n="$name" -v w="$(basename "$log") DAYS $days" -v q="$q" -v f="$f" -v r="$rss" \
    'BEGIN { printf "%-10s %-28s %10.3f %10.3f %8.2f %9.1f\n", n, w, q, f, (f > 0 ? q / f : 0), r / 1024 }'
  echo "$q $f $rss" >"$data/.seconds-$name"
  [ "$name" = A ] || return 0
  # The peer: bytes in and out per link from the call-end lines, nothing else.
  local p
  read -r p _ < <(measure mawk "$awk_totals" "$log")
  awk -v n="$name" -v q="$q" -v p="$p" \
    'BEGIN { printf "%-10s %-28s %10s %10.3f %8s   awk is %.1f times quilo\n", n, "mawk byte totals per link", "", p, "", (q > 0 ? p / q : 0) }'
}

run_case A "$log_a" 30 wc
run_case A-$size_g "$log_g" 30 wc
run_case B "$log_a" 400 cp
run_case B-$size_g "$log_g" 400 cp
run_case B+all "$log_a" 400 cp $'ALLSTAT allstat.out\r\n'
run_case B+all-$size_g "$log_g" 400 cp $'ALLSTAT allstat.out\r\n'
run_case B+page "$log_a" 400 cp $'HTMLSTAT quilo.html\r\n'
run_case C "$log_c" 30 wc
awk -v b="$(cut -d' ' -f1 "$data/.seconds-B")" -v p="$(cut -d' ' -f1 "$data/.seconds-B+page")" \
  'BEGIN { printf "B+page/B  %.3f (the web page of case B)\n", (b > 0 ? p / b : 0) }'
awk -v a="$(cut -d' ' -f1 "$data/.seconds-A")" -v c="$(cut -d' ' -f1 "$data/.seconds-C")" \
  'BEGIN { printf "C/A  %.2f (the log is ten times larger)\n", (a > 0 ? c / a : 0) }'

# Each ratio beside its target.
echo
printf '%-34s %8s %8s  %s\n' target ratio limit ""
target() { # what ratio limit
  awk -v w="$1" -v r="$2" -v l="$3" 'BEGIN { printf "%-34s %8.2f %8.2f  %s\n", w, r, l, (r <= l ? "ok" : "over") }'
}
ratio_of() { awk '{ print ($2 > 0 ? $1 / $2 : 0) }' "$data/.seconds-$1"; }
target "A $size_a DAYS 30 / wc -l" "$(ratio_of A)" 1.5
target "A $size_g DAYS 30 / wc -l" "$(ratio_of A-$size_g)" 1.5
target "B $size_a DAYS 400 / cp" "$(ratio_of B)" 2.5
target "B $size_g DAYS 400 / cp" "$(ratio_of B-$size_g)" 2.5
target "B $size_g peak RSS (MB)" "$(awk '{ print $3 / 1024 }' "$data/.seconds-B-$size_g")" 100
allstat_share() { # B case: the joined report's share of its time
  awk -v b="$(cut -d' ' -f1 "$data/.seconds-$1")" '{ print (b > 0 ? ($1 - b) / b : 0) }' "$data/.seconds-${1/B/B+all}"
}
target "ALLSTAT's cost over B $size_a" "$(allstat_share B)" 0.10
target "ALLSTAT's cost over B $size_g" "$(allstat_share B-$size_g)" 0.10

if [ $history = 1 ]; then
  echo
  # The store's import and a night's additions, each against its floor.
  if [ $quick = 1 ]; then "$root/bench/history.sh" --quick "$data"; else "$root/bench/history.sh" "$data"; fi
fi

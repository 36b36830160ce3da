#!/usr/bin/env bash
# Benchmark of the history store (HISTORY), whole runs measured in the same run
# on the same machine:
#
#   bench/history.sh [--quick] [DATA_DIR]
#
# Nights: a generated log of 60 days is fed one day a night (faketime, 23:30),
#   CUTLOG 7 and HISTORY every night, and ARCLOG 7 (ZIP) with HISTORY in a second
#   series; on the last night DAYS 60 must give the seven reports, ALLSTAT and the
#   web page byte for byte as one run over the whole uncut log without HISTORY.
# Night: what a night's additions cost: the last night once more from the state
#   before it (the store, and the log file that it read, grown by the new day),
#   with HISTORY and without, DAYS 1, against a run over the new day's lines
#   alone (reading the new lines).
# Year: case B of bench/run.sh (200 MB, a year, DAYS 400) from the store against
#   the same report from the log, and the store's size against the log's.
# Import: the first run with HISTORY over a year's log of 1 GB (358 days), DAYS
#   30, against the same run without the store.
# --quick makes the logs ten times smaller. RUNS=n sets the repetitions (default 5).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
quick=0
if [ "${1:-}" = "--quick" ]; then quick=1; shift; fi
build=$root/build-bench
data=${1:-$build/data}
runs=${RUNS:-5}
first=2026-01-01
nights=60

command -v zip >/dev/null || { echo "bench: zip is needed (Debian package zip)" >&2; exit 2; }
. "$root/bench/common.sh"

if [ $quick = 1 ]; then size_n=3M; size_b=20M; size_i=100M; else size_n=33M; size_b=200M; size_i=1G; fi

day_of() { date -d "$first + $(($1 - 1)) days" +%F; }
last=$(day_of $nights)
log_n=$data/nights-$size_n.log
log_b=$data/year-$size_b.log
[ -s "$log_n" ] || "$build/bench/quilo_loggen" --size $size_n --days $nights --links 1000 --end "$last" --seed 3 >"$log_n"
[ -s "$log_b" ] || "$build/bench/quilo_loggen" --size $size_b --days 365 --links 3000 --end 2026-03-02 --seed 1 >"$log_b"
log_i=$data/year358-$size_i.log
[ -s "$log_i" ] || "$build/bench/quilo_loggen" --size $size_i --days 358 --links 3000 --end 2026-03-02 --seed 1 >"$log_i"

# The log cut into its days, one file a day (an undated line goes with the line before it).
days_dir=$data/nights-days
if [ ! -s "$days_dir/$nights" ]; then
  rm -rf "$days_dir" && mkdir -p "$days_dir"
  awk -v dir="$days_dir" '
    substr($0, 1, 6) ~ /^[0-9][0-9] [A-Z][a-z][a-z]$/ && substr($0, 1, 6) != stamp { stamp = substr($0, 1, 6); n++ }
    n > 0 { print > (dir "/" n) }' "$log_n"
fi

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
seconds() { # command...: the wall time of one run, in seconds; a run that fails ends the benchmark
  local start end status=0
  start=$(date +%s.%N)
  "$@" >/dev/null 2>"$data/bench.err" || status=$?
  end=$(date +%s.%N)
  if [ $status -gt 1 ]; then
    echo "bench: $* in $(pwd) ended with $status: $(head -c 500 "$data/bench.err")" >&2
    exit 1
  fi
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", e - s }'
}
config() { # dir days more...
  local dir=$1 days=$2
  shift 2
  {
    printf 'LOG bt.log\r\nTEMP tmp\r\nLANGUAGE ENG\r\nDAYS %s\r\nALLSTAT allstat.out\r\nHTMLSTAT quilo.html\r\n' "$days"
    for line in "$@"; do printf '%s\r\n' "$line"; done
  } >"$dir/QUILO.CFG"
}
# The page without its history section, which only a page made with a store has.
page_figures() {
  awk '/^<li><a href="#history">History<\/a><\/li>$/ { next }
       /^<h2 id="history">/ { skip = 1 } /^<h2 id="reports">/ { skip = 0 } !skip' "$1"
}
same_outputs() { # dir dir: the reports, ALLSTAT and the page's figures are the same bytes
  local file
  for file in quilo1.out quilo2.out quilo3.out quilo4.out quilo5.out quilo6.out quilo7.out allstat.out; do
    cmp -s "$1/$file" "$2/$file" || { echo "differs: $file"; return 1; }
  done
  cmp -s <(page_figures "$1/quilo.html") <(page_figures "$2/quilo.html") || { echo "differs: quilo.html"; return 1; }
  echo "byte-identical"
}

# One run over the whole uncut log, without HISTORY.
whole=$data/history-whole
rm -rf "$whole" && mkdir -p "$whole/tmp"
cp "$log_n" "$whole/bt.log"
config "$whole" $nights "CUTLOG 0" "ARCLOG 0"
(cd "$whole" && faketime "$last 23:30:00" "$quilo" >/dev/null)

# series name settings...: the nights, each with its day added to the log first.
series() {
  local name=$1 dir=$data/history-$1 night total=0 t
  shift
  rm -rf "$dir" && mkdir -p "$dir/tmp"
  : >"$dir/bt.log"
  config "$dir" $nights "HISTORY quilo.db" "$@"
  for night in $(seq $nights); do
    # The state before the last night, for the cost of one night below: the
    # store, and the log file that it read last (it knows the file by its
    # identity, which the cut of the last night does not keep) with its bytes.
    if [ "$night" = $nights ]; then
      rm -rf "$dir.before" && mkdir -p "$dir.before"
      cp "$dir/quilo.db" "$dir/bt.log" "$dir.before/"
      rm -f "$dir.before/read.log" && ln "$dir/bt.log" "$dir.before/read.log"
    fi
    cat "$days_dir/$night" >>"$dir/bt.log"
    t=$(cd "$dir" && seconds faketime "$(day_of "$night") 23:30:00" "$quilo")
    total=$(awk -v a="$total" -v b="$t" 'BEGIN { print a + b }')
  done
  printf '%-9s %d nights in %6.2f s, the log at the end %6.1f MB (uncut %6.1f MB), store %6.1f MB; last night: %s\n' \
    "$name" $nights "$total" "$(awk -v b="$(stat -L -c %s "$dir/bt.log")" 'BEGIN { print b / 1e6 }')" \
    "$(awk -v b="$(stat -L -c %s "$log_n")" 'BEGIN { print b / 1e6 }')" \
    "$(awk -v b="$(stat -L -c %s "$dir/quilo.db")" 'BEGIN { print b / 1e6 }')" "$(same_outputs "$dir" "$whole")"
}
series CUTLOG "CUTLOG 7" "ARCLOG 0"
series ARCLOG "CUTLOG 0" "ARCLOG 7" "ARC ZIP" "ARCFILE old.zip"

# One night again from the state before the last: with HISTORY (the additions
# and a DAYS 1 window from the store) and without (the same log, the same window),
# against reading the new lines alone. The nights write no page: with a store the
# page gains its history section and the site a page per month and day, which are
# not what the additions cost.
night_dir=$data/history-night
before=$data/history-CUTLOG.before
rm -rf "$night_dir" && mkdir -p "$night_dir/tmp"
times_with=() times_without=() times_new=()
for _ in $(seq "$runs"); do
  rm -f "$night_dir"/quilo.db*
  cp "$before/quilo.db" "$night_dir/quilo.db"
  cp "$before/bt.log" "$before/read.log" # in place: the file the store read, as it was
  cat "$days_dir/$nights" >>"$before/read.log"
  config "$night_dir" 1 "HISTORY quilo.db" "CUTLOG 0" "ARCLOG 0"
  sed -i "s|^LOG bt.log|LOG $before/read.log|" "$night_dir/QUILO.CFG"
  sync
  times_with+=("$(cd "$night_dir" && seconds faketime "$last 23:30:00" "$quilo")")
  config "$night_dir" 1 "CUTLOG 0" "ARCLOG 0"
  sed -i "s|^LOG bt.log|LOG $before/read.log|" "$night_dir/QUILO.CFG"
  sync
  times_without+=("$(cd "$night_dir" && seconds faketime "$last 23:30:00" "$quilo")")
  config "$night_dir" 1 "CUTLOG 0" "ARCLOG 0"
  cp "$days_dir/$nights" "$night_dir/bt.log"
  sync
  times_new+=("$(cd "$night_dir" && seconds faketime "$last 23:30:00" "$quilo")")
done
with=$(printf '%s\n' "${times_with[@]}" | median)
without=$(printf '%s\n' "${times_without[@]}" | median)
new=$(printf '%s\n' "${times_new[@]}" | median)
awk -v w="$with" -v o="$without" -v n="$new" -v b="$(stat -L -c %s "$days_dir/$nights")" 'BEGIN {
  printf "night     with HISTORY %.3f s, without %.3f s (ratio %.2f); the additions %.3f s against %.3f s reading the new day (%.1f MB) alone: %.2f (target at most 1.5)\n",
    w, o, (o > 0 ? w / o : 0), w - o, n, b / 1e6, (n > 0 ? (w - o) / n : 0) }'

# Case B from the store and from the log.
year=$data/history-year
rm -rf "$year" && mkdir -p "$year/tmp"
config "$year" 400 "HISTORY quilo.db" "CUTLOG 0" "ARCLOG 0"
sed -i "s|^LOG bt.log|LOG $log_b|; /^HTMLSTAT/d" "$year/QUILO.CFG"
import=$(cd "$year" && seconds faketime "2026-03-02 12:00:00" "$quilo")
store_bytes=$(stat -L -c %s "$year/quilo.db")
plain=$data/history-year-log
rm -rf "$plain" && mkdir -p "$plain/tmp"
cp "$year/QUILO.CFG" "$plain/QUILO.CFG"
sed -i '/^HISTORY/d' "$plain/QUILO.CFG"
times_store=() times_log=()
for _ in $(seq "$runs"); do
  sync
  times_store+=("$(cd "$year" && seconds faketime "2026-03-02 12:00:00" "$quilo")")
  sync
  times_log+=("$(cd "$plain" && seconds faketime "2026-03-02 12:00:00" "$quilo")")
done
from_store=$(printf '%s\n' "${times_store[@]}" | median)
from_log=$(printf '%s\n' "${times_log[@]}" | median)
awk -v s="$from_store" -v l="$from_log" -v i="$import" -v sb="$store_bytes" -v lb="$(stat -L -c %s "$log_b")" 'BEGIN {
  printf "year      DAYS 400 from the store %.3f s, from the log %.3f s (ratio %.2f); first import %.2f s; store %.1f MB = %.1f%% of the log (%.1f MB)\n",
    s, l, (l > 0 ? s / l : 0), i, sb / 1e6, 100 * sb / lb, lb / 1e6 }'

# The first import of a year's log, DAYS 30, against the same run without the store.
import_dir=$data/history-import
import_plain=$data/history-import-log
for dir in "$import_dir" "$import_plain"; do
  rm -rf "$dir" && mkdir -p "$dir/tmp"
  config "$dir" 30 "CUTLOG 0" "ARCLOG 0"
  sed -i "s|^LOG bt.log|LOG $log_i|; /^HTMLSTAT/d" "$dir/QUILO.CFG"
done
printf 'HISTORY quilo.db\r\n' >>"$import_dir/QUILO.CFG"
times_import=() times_plain=()
for _ in $(seq "$runs"); do
  rm -f "$import_dir"/quilo.db*
  sync
  times_import+=("$(cd "$import_dir" && seconds faketime "2026-03-02 12:00:00" "$quilo")")
  sync
  times_plain+=("$(cd "$import_plain" && seconds faketime "2026-03-02 12:00:00" "$quilo")")
done
same=byte-identical
for file in quilo1.out quilo2.out quilo3.out quilo4.out quilo5.out quilo6.out quilo7.out allstat.out; do
  cmp -s "$import_dir/$file" "$import_plain/$file" || same="differ: $file"
done
imported=$(printf '%s\n' "${times_import[@]}" | median)
plain_run=$(printf '%s\n' "${times_plain[@]}" | median)
awk -v i="$imported" -v p="$plain_run" -v b="$(stat -L -c %s "$log_i")" -v same="$same" 'BEGIN {
  printf "import    first HISTORY import of a year (%.0f MB, 358 days) and DAYS 30 %.2f s, the same run without the store %.3f s: ratio %.2f (target at most 3); reports %s\n",
    b / 1e6, i, p, (p > 0 ? i / p : 0), same }'

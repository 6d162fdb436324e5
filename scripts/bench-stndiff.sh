#!/usr/bin/env bash
# stndiff against the exchange beside stnprog's read of the same exchange:
# stndiff sends exactly the requests of stnprog's table read, so its time is
# that read's plus the comparison. The virtual exchange (version 12.2, 6 trunk
# lines, 32 extensions) answers at 19200 bit/s with real pacing; stnprog
# /n:1 /o reads it into a parameter file, then stndiff /n:1 compares the
# exchange with that file, in turn, ROUNDS times (BENCH_ROUNDS, default 5).
# Printed: each run's wall time, the medians side by side, their ratio, and
# each program's CPU time.
#
# Usage: scripts/bench-stndiff.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$(cd "${1:-build}" && pwd)/bin"
speed=19200
rounds=${BENCH_ROUNDS:-5}
for p in stnsim stnprog stndiff; do
  [ -x "$bin/$p" ] || { echo "missing $bin/$p: build first" >&2; exit 1; }
done

. scripts/exchange.sh
cd "$work"

start_exchange "$bin/stnsim" --speed "$speed" --flags 1

# Runs a command against the exchange; prints "wall cpu" in seconds.
timed() {  # expected status, command...
  local expected=$1
  shift
  local times status
  TIMEFORMAT='%R %U %S'
  set +e
  times=$( { time KVT_COM1="$port" "$@" >out.txt 2>&1; } 2>&1 )
  status=$?
  set -e
  [ "$status" -eq "$expected" ] || { echo "$* ended with status $status:" >&2; cat out.txt >&2; exit 1; }
  awk -v t="$times" 'BEGIN { split(t, f, " "); printf "%.3f %.3f\n", f[1], f[2] + f[3] }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >read.txt
: >diff.txt
for ((i = 1; i <= rounds; i++)); do
  timed 0 "$bin/stnprog" /n:1 /s:$speed /o:tables.dat >>read.txt
  timed 0 "$bin/stndiff" /n:1 /s:$speed tables.dat >>diff.txt
done
stop_exchange

echo "exchange: version 12.2, 6 trunk lines, 32 extensions, $speed bit/s; $rounds rounds, in turn"
printf "%-6s %-22s %-22s\n" round "stnprog /n:1 /o (s)" "stndiff /n:1 (s)"
paste read.txt diff.txt | awk '{ printf "%-6d %-22s %-22s\n", NR, $1, $3 }'
read_median=$(cut -d' ' -f1 read.txt | median)
diff_median=$(cut -d' ' -f1 diff.txt | median)
read_cpu=$(cut -d' ' -f2 read.txt | median)
diff_cpu=$(cut -d' ' -f2 diff.txt | median)
printf "%-6s %-22s %-22s\n" median "$read_median" "$diff_median"
awk -v r="$read_median" -v d="$diff_median" -v rc="$read_cpu" -v dc="$diff_cpu" 'BEGIN {
  printf "stndiff / stnprog read: %.3f (wall time)\n", d / r
  printf "CPU (median): stnprog %.3f s, stndiff %.3f s\n", rc, dc
}'

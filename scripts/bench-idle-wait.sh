#!/usr/bin/env bash
# Shows that waiting on a silent exchange costs no CPU: runs linkprobe against
# stnsim answering nothing, and prints wall time and CPU time of both.
# Usage: scripts/bench-idle-wait.sh [build-dir] [identifications]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build}/bin"
count="${2:-5}"
for p in stnsim linkprobe; do
  [ -x "$bin/$p" ] || { echo "missing $bin/$p: build first" >&2; exit 1; }
done

. scripts/exchange.sh

start_exchange "$bin/stnsim" --fault silence:any:1:0
slave=$port

ticks=$(getconf CLK_TCK)
sim_cpu() { awk -v t="$ticks" '{ printf "%.3f", ($14 + $15) / t }' "/proc/$sim_pid/stat"; }
sim_before=$(sim_cpu)

TIMEFORMAT='%R %U %S'
set +e
times=$( { time KVT_COM1="$slave" "$bin/linkprobe" --repeat "$count" >"$work/out" 2>&1; } 2>&1 )
status=$?
set -e
sim_after=$(sim_cpu)

read -r wall user sys <<<"$times"
awk -v w="$wall" -v u="$user" -v s="$sys" -v n="$count" -v rc="$status" \
    -v sb="$sim_before" -v sa="$sim_after" 'BEGIN {
  cpu = u + s
  printf "linkprobe: %d identifications of a silent exchange, exit status %d\n", n, rc
  printf "wall time  %.3f s\n", w
  printf "CPU time   %.3f s (user %.3f, system %.3f) = %.2f %% of wall time\n", cpu, u, s, (w > 0 ? 100 * cpu / w : 0)
  printf "stnsim CPU %.3f s meanwhile\n", sa - sb
}'

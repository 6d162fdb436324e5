#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of
# seconds (default 60), side by side (KVT_JOBS at a time), then prints
# executions and coverage per target in the targets' order.
# Usage: scripts/fuzz.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-60}
shift || true
jobs=${KVT_JOBS:-$(nproc 2>/dev/null || echo 2)}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DKVT_FUZZ=ON -DKVT_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only the targets and what they link: the rest of the suite is built and
# tested by the test command with the project's own compiler.
cmake --build build-fuzz --target fuzzers -j"$jobs" >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in build-fuzz/bin/fuzz_*; do targets+=("$(basename "$f" | sed 's/^fuzz_//')"); done
fi
work=$(mktemp -d)
# A run that is stopped stops the targets still running, by their process ids.
stop_targets() {
  for f in "$work"/*.pid; do [ -e "$f" ] && kill "$(cat "$f")" 2>/dev/null; done
  return 0
}
trap 'stop_targets; rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# One target's run; its process id and then its exit status go beside its log.
run_target() {
  local t=$1
  mkdir -p "$work/$t"
  build-fuzz/bin/fuzz_"$t" -max_total_time="$secs" -print_final_stats=1 -artifact_prefix="$work/$t-" \
    "$work/$t" "$PWD"/fuzz/corpus/"$t" >"$work/$t.log" 2>&1 &
  echo $! >"$work/$t.pid"
  local rc=0
  wait $! || rc=$?
  rm -f "$work/$t.pid"
  echo "$rc" >"$work/$t.rc"
}
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$t" &
  running=$((running + 1))
done
wait
status=0
printf '%-16s %12s %8s %8s\n' target executions cov features
for t in "${targets[@]}"; do
  log="$work/$t.log"
  if [ "$(cat "$work/$t.rc")" != 0 ]; then
    echo "fuzz_$t FAILED:"; grep -E 'ERROR|SUMMARY|#[0-9]+ in' "$log" | head -20 || true
    # The input that failed is kept in the build folder, out of the source tree.
    mkdir -p build-fuzz/artifacts
    cp "$work/$t-"* build-fuzz/artifacts/ 2>/dev/null && ls build-fuzz/artifacts/"$t-"* || true
    status=1
    continue
  fi
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}')
  cov=$(grep -E '^#[0-9]+.*DONE' "$log" | grep -o 'cov: [0-9]*' | awk '{print $2}')
  ft=$(grep -E '^#[0-9]+.*DONE' "$log" | grep -o 'ft: [0-9]*' | awk '{print $2}')
  printf '%-16s %12s %8s %8s\n' "$t" "$execs" "${cov:-?}" "${ft:-?}"
done
exit $status

#!/usr/bin/env bash
# Runs the property tests of the programming program longer than the test
# command does: random exchanges through the parameter file into a second
# exchange (in-process, and through stnsim and the programs), and random
# edits in every table editor. Each run prints its first seed; a failure
# prints the seed that replays it (KVT_SEED=n KVT_ROUNDS=1).
# Usage: scripts/property-tests.sh [build folder]
# Rounds: EXCHANGE_ROUNDS (default 20000), EDITOR_ROUNDS (3000),
# PROCESS_ROUNDS (20); KVT_SEED sets the first seed of each (default: the clock).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${KVT_JOBS:-6}
if [ ! -x "$build/bin/test_stnprog" ] || [ ! -x "$build/bin/test_e2e" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKVT_WERROR=ON >/dev/null
  cmake --build "$build" -j"$jobs" --target test_stnprog test_e2e stnprog stnsim >/dev/null
fi
seed=${KVT_SEED:-$(date +%s)}
status=0
run() {  # name rounds binary filter [working folder]
  local name=$1 rounds=$2 bin=$3 filter=$4 start
  start=$(date +%s)
  echo "== $name: KVT_SEED=$seed KVT_ROUNDS=$rounds"
  local log
  log=$(mktemp)
  if ! (cd "$build/tests/$5" && KVT_SEED=$seed KVT_ROUNDS=$rounds KVT_BIN_DIR="$(cd ../../bin && pwd)" \
        "../../bin/$bin" --gtest_filter="$filter" >"$log" 2>&1); then
    status=1
    cat "$log"
  fi
  grep -aE 'round trip|failing seed|OK \]|FAILED \]' "$log" || true
  rm -f "$log"
  echo "   $(( $(date +%s) - start )) s"
}
run "exchange round trip, in-process" "${EXCHANGE_ROUNDS:-20000}" test_stnprog 'ExchangeRoundTrip.Random*' stnprog
run "editor round trip" "${EDITOR_ROUNDS:-3000}" test_stnprog 'EditorRoundTrip.Random*' stnprog
run "exchange round trip, through stnsim" "${PROCESS_ROUNDS:-20}" test_e2e 'ExchangeRoundTrip.*' e2e
exit $status

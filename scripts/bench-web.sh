#!/usr/bin/env bash
# stncalls serve under load: CALLS generated calls (default 1,000,000, a
# model-1 exchange over a year) in an SQLite store, then CLIENTS clients at
# once (default 50) for SECONDS (default 10) on loopback against a month's
# report by extension (csv, the answer first compared with `stncalls report`'s
# output) and against the overview page of that month: requests a second, the
# 95th percentile of the answer time, and every answer checked (status and
# length, by ab).
# Usage: scripts/bench-web.sh [build-dir] [calls] [clients] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$(cd "${1:-build}" && pwd)/bin"
calls=${2:-1000000}
clients=${3:-50}
seconds=${4:-10}
for p in stncalls calls_gen; do
  [ -x "$bin/$p" ] || { echo "missing $bin/$p: build first" >&2; exit 1; }
done
command -v ab >/dev/null || { echo "ab missing: scripts/install-deps.sh installs apache2-utils" >&2; exit 1; }
scratch=$(mktemp -d /tmp/bench-web-XXXXXX)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

db="sqlite:$scratch/calls.sqlite"
"$bin/calls_gen" 3 1 1 "$calls" 1 365 "$scratch/calls.txt"
"$bin/stncalls" import --db "$db" --exchange bench "$scratch/calls.txt" >/dev/null 2>&1
# The second month: the first may be a part of one.
read -r month month_calls < <("$bin/stncalls" report --db "$db" --by month --format csv | sed -n 3p | cut -d, -f1,2 | tr , ' ')
from=$month-01
to=$month-28
echo "calls: $calls in the store; the month asked for: $from - $to (about $month_calls calls)"

"$bin/stncalls" serve --db "$db" --listen 127.0.0.1:0 >"$scratch/serve.out" 2>"$scratch/serve.err" &
server_pid=$!
for _ in $(seq 100); do
  grep -q http "$scratch/serve.out" && break
  sleep 0.1
done
url=$(grep -o 'http://[^ ]*' "$scratch/serve.out")
[ -n "$url" ] || { cat "$scratch/serve.err" >&2; exit 1; }

report="${url}report?by=extension&from=$from&to=$to&format=csv"
"$bin/stncalls" report --db "$db" --by extension --from "$from" --to "$to" --format csv >"$scratch/cli.csv"
curl -sf "$report" >"$scratch/web.csv"
cmp -s "$scratch/cli.csv" "$scratch/web.csv" || { echo "the page's csv differs from stncalls report's" >&2; exit 1; }

# Runs ab against an address; prints its figures and fails on any wrong answer.
load() {
  local name=$1 address=$2
  ab -q -c "$clients" -t "$seconds" -n 100000000 "$address" >"$scratch/ab.txt" 2>&1 || { cat "$scratch/ab.txt" >&2; exit 1; }
  local done rps p95 failed non2xx
  done=$(awk '/^Complete requests:/ {print $3}' "$scratch/ab.txt")
  rps=$(awk '/^Requests per second:/ {print $4}' "$scratch/ab.txt")
  p95=$(awk '$1 == "95%" {print $2}' "$scratch/ab.txt")
  failed=$(awk '/^Failed requests:/ {print $3}' "$scratch/ab.txt")
  non2xx=$(awk '/^Non-2xx responses:/ {print $3}' "$scratch/ab.txt")
  echo "$name: $clients clients, ${seconds} s: $done answers, $rps requests/s, 95th percentile $p95 ms," \
    "wrong answers ${failed:-0} (non-2xx ${non2xx:-0})"
  [ "${failed:-0}" = 0 ] && [ "${non2xx:-0}" = 0 ] || exit 1
}
load "report csv" "$report"
load "overview  " "${url}?from=$from&to=$to"

#!/usr/bin/env bash
# stncalls' costs, top lists and call list at scale: CALLS generated calls
# (default 1,000,000, a model-1 exchange over a year) in an SQLite store and
# a tariff file of 200 lines. Prints, as medians of 5 whole runs: a month's
# report by extension without and with costs (and their ratio), a month's
# top-10 by cost, beside sqlite3's whole run and its own timer for the plain
# query doing the same grouping; then the call list of a month and of the
# year (rows a second, peak memory: flat when the year's peak is the
# month's).
# Usage: scripts/bench-costs.sh [build-dir] [calls]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$(cd "${1:-build}" && pwd)/bin"
calls=${2:-1000000}
for p in stncalls calls_gen; do
  [ -x "$bin/$p" ] || { echo "missing $bin/$p: build first" >&2; exit 1; }
done
command -v sqlite3 >/dev/null || { echo "missing sqlite3 (scripts/install-deps.sh)" >&2; exit 1; }
scratch=$(mktemp -d /tmp/bench-costs-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"  # no baza/tariffs.txt here: a report without --tariffs has no costs
unset KVT_TARIFFS KVT_CALLS_DB
db="$scratch/calls.sqlite"

"$bin/calls_gen" 3 1 1 "$calls" 1 365 calls.txt
"$bin/stncalls" import --db "sqlite:$db" --exchange bench calls.txt >/dev/null
# 200 prefixes: long distance 810-889, mobile 890-899, local 2-7 and two digits.
awk 'BEGIN {
  print "# currency: руб"
  n = 0
  for (i = 10; i < 90; i++) { printf "8%02d;Межгород %d;%d.%02d;60;60;0\n", i, i, 5 + i % 11, i % 100; n++ }
  for (i = 0; i < 10; i++) { printf "89%d;Мобильные %d;3,%02d;60;1;3\n", i, i, 10 + i; n++ }
  for (i = 0; n < 200; i++) { printf "%d%02d;Городские %d;0.50;180;60;5\n", 2 + i / 100 % 6, i % 100, i; n++ }
}' >tariffs.txt
echo "calls: $calls in the store, $(grep -vc '^#' tariffs.txt) tariff lines"

from=2024-05-01 to=2024-05-31
# Median of 5 whole runs of a command, in microseconds.
median_run() {
  local runs=()
  for i in 1 2 3 4 5; do
    local start=$(date +%s%N)
    "$@" >/dev/null || { echo "failed: $*" >&2; exit 1; }
    runs+=($(( ($(date +%s%N) - start) / 1000 )))
  done
  printf '%s\n' "${runs[@]}" | sort -n | sed -n 3p
}
# Median of 5 of sqlite3's own timer for a query, in microseconds.
sqlite_timer() {
  for i in 1 2 3 4 5; do printf '.timer on\n%s;\n' "$1" | sqlite3 "$db" | grep '^Run Time' | awk '{print $4 * 1000000}'; done |
    sort -n | sed -n 3p
}
ms() { echo "scale=1; $1 / 1000" | bc; }

report=("$bin/stncalls" report --db "sqlite:$db" --from "$from" --to "$to" --by extension)
plain=$(median_run "${report[@]}")
costs=$(median_run "${report[@]}" --tariffs tariffs.txt)
top=$(median_run "${report[@]}" --tariffs tariffs.txt --sort cost --top 10)
query="SELECT extension, count(*), sum(duration), sum(number = '') FROM calls WHERE started >= '$from' AND started <= '$to 23:59:59' GROUP BY extension ORDER BY extension"
lite_whole=$(median_run sqlite3 "$db" "$query")
lite_own=$(sqlite_timer "$query")
in_month=$(sqlite3 "$db" "SELECT count(*) FROM calls WHERE started >= '$from' AND started <= '$to 23:59:59'")
echo "a month's report by extension ($in_month calls), whole runs, medians of 5:"
echo "  without costs $(ms "$plain") ms; with costs $(ms "$costs") ms (x$(echo "scale=2; $costs / $plain" | bc));" \
  "top 10 by cost $(ms "$top") ms"
echo "  sqlite3, the same grouping without costs: $(ms "$lite_whole") ms whole run, $(ms "$lite_own") ms its timer"
awk -v c="$costs" -v p="$plain" 'BEGIN { printf "  goals: with costs <= 2 x without (%s), <= 150 ms (%s)\n",
  c <= 2 * p ? "met" : "MISSED", c <= 150000 ? "met" : "MISSED" }'

# The list: rows a second and peak memory for a month and for the year.
list_run() {
  local start=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$scratch/time" "$bin/stncalls" list --db "sqlite:$db" --tariffs tariffs.txt --format csv "$@" |
    wc -l >"$scratch/rows"
  local us=$(( ($(date +%s%N) - start) / 1000 ))
  echo "$(( $(cat "$scratch/rows") - 1 )) $us $(cat "$scratch/time")"
}
read -r mrows mus mkb < <(list_run --from "$from" --to "$to")
read -r yrows yus ykb < <(list_run)
echo "list with costs, csv: a month $mrows calls in $(ms "$mus") ms, peak $((mkb / 1024)) MB;" \
  "the year $yrows calls in $(ms "$yus") ms ($(( yrows * 1000000 / (yus > 0 ? yus : 1) )) calls/s), peak $((ykb / 1024)) MB"

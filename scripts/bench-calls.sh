#!/usr/bin/env bash
# stncalls at scale: CALLS generated calls (default 1,000,000, an import text
# of a model-1 exchange spread over a year) imported into SQLite and into a
# PostgreSQL server of the script's own, each on one core: calls a second
# and peak memory (also for a tenth of the calls: memory that stays flat as
# the file grows), then the same import again, which adds nothing, and its
# time; then a month's report by extension, the program's whole run (start,
# open, query, output; median of 5) beside sqlite3's for the same query on
# the same file, its whole run and its own timer's figure for the query. Side by side,
# the same rows as plain loads into the same table (sqlite3 .import, psql \copy) and
# stncalls's import time over theirs (and PostgreSQL's import when every call is staged);
# each report's peak memory over the year and over a tenth; the month's report over
# sqlite3's whole run.
# Usage: scripts/bench-calls.sh [build-dir] [calls]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$(cd "${1:-build}" && pwd)/bin"
calls=${2:-1000000}
for p in stncalls calls_gen; do
  [ -x "$bin/$p" ] || { echo "missing $bin/$p: build first" >&2; exit 1; }
done
scratch=$(mktemp -d /tmp/bench-calls-XXXXXX)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then kill -INT "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
one_core="taskset -c $(( $(nproc) - 1 ))"

"$bin/calls_gen" 3 1 1 "$calls" 1 365 "$scratch/calls.txt"
"$bin/calls_gen" 3 1 1 "$(( calls / 10 ))" 2 365 "$scratch/tenth.txt"
echo "calls: $calls in $(( $(stat -c %s "$scratch/calls.txt") / 1000000 )) MB of import text (a tenth: $(( calls / 10 )))"

# Runs an import; prints "seconds peak-KB".
timed() {
  /usr/bin/time -f "%e %M" -o "$scratch/time" $one_core "$bin/stncalls" "$@" >"$scratch/out" 2>&1 ||
    { cat "$scratch/out" >&2; exit 1; }
  cat "$scratch/time"
}

# Import, the same again, and a tenth of the calls into a store of their own.
bench_engine() {
  local name=$1 db=$2 tenth_db=$3
  read -r s kb < <(timed import --db "$db" --exchange bench "$scratch/calls.txt")
  import_s=$s
  read -r again again_kb < <(timed import --db "$db" --exchange bench "$scratch/calls.txt")
  grep -q "добавлено звонков: 0," "$scratch/out" || { echo "$name: the second import added calls" >&2; exit 1; }
  read -r ts tkb < <(timed import --db "$tenth_db" --exchange bench "$scratch/tenth.txt")
  awk -v n="$name" -v c="$calls" -v s="$s" -v kb="$kb" -v a="$again" -v akb="$again_kb" -v ts="$ts" -v tkb="$tkb" \
    'BEGIN { printf "%-10s import: %.2f s, %.0f calls/s, peak %d MB (a tenth: %.0f calls/s, peak %d MB); again, nothing added: %.2f s, peak %d MB\n",
             n, s, c / s, kb / 1024, c / 10 / ts, tkb / 1024, a, akb / 1024 }'
}

bench_engine SQLite "sqlite:$scratch/calls.sqlite" "sqlite:$scratch/tenth.sqlite"

# The same rows as a plain load, one core: into a store stncalls made empty (the same table, its
# unique key and index), by sqlite3 .import here and by psql \copy below.
: >"$scratch/empty.txt"
sqlite3 -csv "$scratch/calls.sqlite" "SELECT * FROM calls" >"$scratch/rows.csv"
"$bin/stncalls" import --db "sqlite:$scratch/plain.sqlite" --exchange bench "$scratch/empty.txt" >/dev/null
printf '.import --csv %s calls\n' "$scratch/rows.csv" >"$scratch/plain.sql"
/usr/bin/time -f "%e %M" -o "$scratch/time" $one_core sqlite3 "$scratch/plain.sqlite" <"$scratch/plain.sql"
read -r plain_s plain_kb <"$scratch/time"
awk -v a="$import_s" -v p="$plain_s" \
  'BEGIN { printf "SQLite     plain load (sqlite3 .import, same table, key and index): %.2f s; stncalls import / plain load: %.2f\n", p, a / p }'

# Each report's peak memory over the year and over a tenth of it (flat when it streams its rows).
for report in "number table" "number csv" "number json" "extension table" "day table"; do
  read -r by format <<<"$report"
  for store in calls tenth; do
    /usr/bin/time -f "%M" -o "$scratch/time" "$bin/stncalls" report --db "sqlite:$scratch/$store.sqlite" --by "$by" \
      --format "$format" >/dev/null
    eval "${store}_kb=\$(cat "$scratch/time")"
  done
  echo "report --by $by --format $format: peak $(( calls_kb / 1024 )) MB over the year, $(( tenth_kb / 1024 )) MB over a tenth"
done

# The query of the report itself: the same join, grouping, sums and order.
query="SELECT e.name, CAST(c.extension AS TEXT), count(*), sum(c.duration), sum(CASE WHEN c.number = '' THEN 1 ELSE 0 END),"
query+=" '', '' FROM calls c JOIN exchanges e ON e.id = c.exchange_id"
query+=" WHERE c.started >= '2024-05-01' AND c.started <= '2024-05-31 23:59:59' GROUP BY e.id, c.extension"
query+=" ORDER BY e.id, c.extension"
runs=()
for i in 1 2 3 4 5; do
  start=$(date +%s%N)
  "$bin/stncalls" report --db "sqlite:$scratch/calls.sqlite" --from 2024-05-01 --to 2024-05-31 --by extension >/dev/null
  runs+=($(( ($(date +%s%N) - start) / 1000 )))
done
median=$(printf '%s\n' "${runs[@]}" | sort -n | sed -n 3p)
in_month=$(sqlite3 "$scratch/calls.sqlite" "SELECT count(*) FROM calls WHERE started >= '2024-05-01' AND started <= '2024-05-31 23:59:59'")
if command -v sqlite3 >/dev/null; then
  own=$(for i in 1 2 3 4 5; do printf '.timer on\n%s;\n' "$query" | sqlite3 "$scratch/calls.sqlite" |
          grep '^Run Time' | awk '{print $4 * 1000000}'; done | sort -n | sed -n 3p)
  whole=()
  for i in 1 2 3 4 5; do
    start=$(date +%s%N)
    sqlite3 "$scratch/calls.sqlite" "$query" >/dev/null
    whole+=($(( ($(date +%s%N) - start) / 1000 )))
  done
  own_whole=$(printf '%s\n' "${whole[@]}" | sort -n | sed -n 3p)
  printf "month's report by extension (%d of the calls), medians of 5: stncalls report %.1f ms (whole run);" \
    "$in_month" "$(echo "$median / 1000" | bc -l)"
  printf " sqlite3 %.1f ms (whole run), %.1f ms (its timer, the query alone); stncalls / sqlite3 whole run: %.2f\n" \
    "$(echo "$own_whole / 1000" | bc -l)" "$(echo "$own / 1000" | bc -l)" "$(echo "$median / $own_whole" | bc -l)"
fi

# PostgreSQL: a server in the scratch folder, a Unix socket only, run as nobody.
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | tail -1)
if [ -z "$pg_bin" ]; then echo "PostgreSQL: not installed (scripts/install-deps.sh)"; exit 0; fi
as_nobody="setpriv --reuid=65534 --regid=65534 --clear-groups --"
mkdir "$scratch/pg"
chown 65534:65534 "$scratch/pg"
chmod 755 "$scratch"
$as_nobody "$pg_bin/initdb" -D "$scratch/pg/data" -U kvt --auth=trust --no-sync >/dev/null
$as_nobody "$pg_bin/postgres" -D "$scratch/pg/data" -k "$scratch/pg" -c listen_addresses= -c fsync=off \
  -c synchronous_commit=off >"$scratch/pg/log" 2>&1 &
server_pid=$!
for i in $(seq 100); do "$pg_bin/pg_isready" -q -h "$scratch/pg" && break; sleep 0.1; done
for db in calls tenth; do "$pg_bin/psql" -q -h "$scratch/pg" -U kvt -d postgres -c "CREATE DATABASE $db"; done

bench_engine PostgreSQL "postgresql://kvt@/calls?host=$scratch/pg" "postgresql://kvt@/tenth?host=$scratch/pg"
# Side by side, three times in turn, each into a new database (a checkpoint of the server falls
# on one load or another): the import beside psql \copy, the medians.
pg_url() { echo "postgresql://kvt@/$1?host=$scratch/pg"; }
imports=() plains=()
for i in 1 2 3; do
  for db in "import$i" "plain$i"; do "$pg_bin/psql" -q -h "$scratch/pg" -U kvt -d postgres -c "CREATE DATABASE $db"; done
  read -r s kb < <(timed import --db "$(pg_url "import$i")" --exchange bench "$scratch/calls.txt")
  imports+=("$s")
  "$bin/stncalls" import --db "$(pg_url "plain$i")" --exchange bench "$scratch/empty.txt" >/dev/null
  /usr/bin/time -f "%e %M" -o "$scratch/time" $one_core "$pg_bin/psql" -q -h "$scratch/pg" -U kvt -d "plain$i" \
    -c "\\copy calls FROM '$scratch/rows.csv' CSV"
  read -r s kb <"$scratch/time"
  plains+=("$s")
  for db in "import$i" "plain$i"; do "$pg_bin/psql" -q -h "$scratch/pg" -U kvt -d postgres -c "DROP DATABASE $db"; done
done
import_s=$(printf '%s\n' "${imports[@]}" | sort -n | sed -n 2p)
plain_s=$(printf '%s\n' "${plains[@]}" | sort -n | sed -n 2p)
awk -v a="$import_s" -v p="$plain_s" -v all="${imports[*]} / ${plains[*]}" \
  'BEGIN { printf "PostgreSQL plain load (psql \\copy, same table, key and index), medians of 3 in turn: import %.2f s, plain load %.2f s (%s); stncalls import / plain load: %.2f\n", a, p, all, a / p }'

# The same import when the exchange already holds a later call: no call can go straight into the
# calls table, so every one is staged and added a range of days at a time.
"$pg_bin/psql" -q -h "$scratch/pg" -U kvt -d postgres -c "CREATE DATABASE late"
printf '20250628,"00:02:00","00:01:24", 26,,,, 1,"83156027587       "\r\n' >"$scratch/late.txt"
"$bin/stncalls" import --db "postgresql://kvt@/late?host=$scratch/pg" --exchange bench "$scratch/late.txt" >/dev/null
read -r staged_s staged_kb < <(timed import --db "postgresql://kvt@/late?host=$scratch/pg" --exchange bench "$scratch/calls.txt")
awk -v s="$staged_s" -v p="$plain_s" \
  'BEGIN { printf "PostgreSQL import with every call staged (the exchange holds a later one): %.2f s; / plain load: %.2f\n", s, s / p }'
echo "(PostgreSQL with fsync off; the server's own processes are not in the peak memory)"

#!/usr/bin/env bash
# Our programs at the line's pace: each figure is set against a minimal
# client of our own (tests/tools/line_client) that sends the same requests,
# each byte after the echo of the one before, and for a download writes the
# same bytes a record with a given number of syncs. Programs and clients run
# in turn, pinned to one core (the virtual exchange to another), and the
# medians of BENCH_ROUNDS rounds (default 3) are set side by side.
#
#   download    stnserv /n:1 /s:19200 /b:1 empties a buffer of BENCH_RECORDS
#               calls (default 2000) of a model-1 exchange, on a terminal
#               (script's pseudo-terminal) and without one: wall time against
#               the client with one sync a record; its CPU against the client
#               with no sync, one and two syncs a record.
#   start       exec to the first request byte (strace's clock) of
#               stnserv /n:1 /a and of linkprobe on a quiet line, and the whole
#               stnserv /n:1 /a run when the line found last time still holds.
#   tables      stnprog /n:1 /s:19200 /o (the table read) and /i (the
#               programming) against the client replaying their requests.
#
# The machine's other load shows as spread between rounds; the figures set
# side by side come from the same rounds.
#
# With a second build folder its programs run the same rounds (the clients
# and the exchange are always the first build's) and both columns are shown.
#
# Usage: scripts/bench-pace.sh [build-dir] [other-build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
first="$(cd "${1:-build}" && pwd)/bin"
bins=("$first")
[ -z "${2:-}" ] || bins+=("$(cd "$2" && pwd)/bin")
records="${BENCH_RECORDS:-2000}"
rounds="${BENCH_ROUNDS:-3}"
speed=19200
for p in stnsim mkcalldb line_client linkprobe; do
  [ -x "$first/$p" ] || { echo "missing $first/$p: build first" >&2; exit 1; }
done
for b in "${bins[@]}"; do
  for p in stnserv stnprog linkprobe; do [ -x "$b/$p" ] || { echo "missing $b/$p: build first" >&2; exit 1; }; done
done
cores=$(nproc)
pin="taskset -c $((cores - 1))"
sim_pin="taskset -c $((cores > 1 ? cores - 2 : 0))"

. scripts/exchange.sh
cd "$work"
export TERM="${TERM:-xterm}"
[ "$TERM" != dumb ] || export TERM=xterm

# "wall user system" of a command, pinned, in seconds to the millisecond,
# into the file $1; the command's standard error goes to $1.err.
cat >timeit <<'SH'
#!/usr/bin/env bash
out=$1
shift
TIMEFORMAT='%3R %3U %3S'
{ time "$@" 2>"$out.err"; } 2>"$out"
SH
chmod +x timeit
timed() {
  local out=$1
  shift
  $pin ./timeit "$out" "$@"
}

fresh_exchange() {  # the same buffer every time
  start_exchange $sim_pin "$first/stnsim" --speed "$speed" --records "$records" --seed 11 "$@"
}

# One download by stnserv of bin folder $1, on a terminal when $2 is "term";
# its request log stays in dl.log. Prints "wall user system".
download() {
  rm -rf baza dl.log && mkdir baza
  "$first/mkcalldb" --model1 baza/ats.dbf
  fresh_exchange --log dl.log
  local cmd="$pin ./timeit t.txt env KVT_COM1=$port $1/stnserv /n:1 /s:$speed /b:1"
  if [ "$2" = term ]; then
    script -qefc "$cmd" /dev/null >/dev/null
  else
    $cmd >/dev/null
  fi
  stop_exchange
  cat t.txt
}

# The client replaying dl.log with $1 syncs a record of the database's length.
client_download() {
  local length
  length=$(od -An -tu2 -j10 -N2 baza/ats.dbf | tr -d ' ')
  fresh_exchange --log client.log
  timed t.txt "$first/line_client" "$port" "$speed" dl.log client.out "$length" "$1"
  stop_exchange
  cat t.txt
}

# Milliseconds from the exec of a command (the last exec before it) to its
# first one-byte write (the first request byte), by strace's clock.
first_byte_ms() {
  strace --seccomp-bpf -f -ttt -e trace=execve,write -o trace.txt "$@" >/dev/null 2>&1 || true
  awk '/execve\(/ && !t1 { t0 = $2 } / write\([0-9]+, ".*", 1\) += 1/ && !t1 { t1 = $2 }
       END { printf "%.3f\n", (t1 - t0) * 1000 }' trace.txt
}

# A quiet exchange with its own request log $1 for one command.
on_exchange() {
  local log=$1
  shift
  rm -f "$log"
  start_exchange $sim_pin "$first/stnsim" --speed "$speed" --log "$log"
  "$@"
  stop_exchange
}

# bin folder: "first-byte-stnserv first-byte-linkprobe first-byte-client whole-run client-run"
start_figures() {
  local b=$1 a c d e f
  rm -f COM1.stnserv-line
  on_exchange s0.log eval 'env KVT_COM1=$port "$b/stnserv" /n:1 /a >/dev/null 2>&1'  # finds the line, keeps it
  on_exchange s1.log eval 'a=$(first_byte_ms env KVT_COM1=$port $pin "$b/stnserv" /n:1 /a)'
  on_exchange s2.log eval 'c=$(first_byte_ms env KVT_COM1=$port $pin "$b/linkprobe" -s "$speed")'
  on_exchange run.log eval 'timed t.txt env KVT_COM1=$port "$b/stnserv" /n:1 /a >/dev/null 2>&1'
  e=$(cut -d' ' -f1 t.txt)
  on_exchange s3.log eval 'd=$(first_byte_ms $pin "$first/line_client" "$port" "$speed" run.log)'
  on_exchange s4.log eval 'timed t.txt "$first/line_client" "$port" "$speed" run.log'
  f=$(cut -d' ' -f1 t.txt)
  echo "$a $c $d $e $f"
}

# bin folder: "read client-read write client-write"
tables_figures() {
  local b=$1 r cr w cw
  rm -f state tables.dat read.log write.log
  start_exchange $sim_pin "$first/stnsim" --speed "$speed" --state state --log read.log
  timed t.txt env KVT_COM1=$port "$b/stnprog" /n:1 /s:$speed /o:tables.dat >/dev/null 2>&1
  r=$(cut -d' ' -f1 t.txt)
  stop_exchange
  start_exchange $sim_pin "$first/stnsim" --speed "$speed" --state state --log client.log
  timed t.txt "$first/line_client" "$port" "$speed" read.log
  cr=$(cut -d' ' -f1 t.txt)
  stop_exchange
  start_exchange $sim_pin "$first/stnsim" --speed "$speed" --state state --log write.log
  timed t.txt env KVT_COM1=$port "$b/stnprog" /n:1 /s:$speed /i:tables.dat >/dev/null 2>&1
  w=$(cut -d' ' -f1 t.txt)
  stop_exchange
  start_exchange $sim_pin "$first/stnsim" --speed "$speed" --state state --log client.log
  timed t.txt "$first/line_client" "$port" "$speed" write.log
  cw=$(cut -d' ' -f1 t.txt)
  stop_exchange
  echo "$r $cr $w $cw"
}

: >rows.txt
# BENCH_ROWS=/absolute/file keeps every round's figures (for a look at the spread).
trap '[ -z "${BENCH_ROWS:-}" ] || cp rows.txt "$BENCH_ROWS"; stop_exchange; rm -rf "$work"' EXIT
for ((r = 0; r < rounds; ++r)); do
  for i in "${!bins[@]}"; do
    b=${bins[$i]}
    echo "$i term $(download "$b" term)" >>rows.txt
    echo "$i plain $(download "$b" plain)" >>rows.txt
    for s in 0 1 2; do echo "$i client$s $(client_download "$s")" >>rows.txt; done
    echo "$i start $(start_figures "$b")" >>rows.txt
    echo "$i tables $(tables_figures "$b")" >>rows.txt
  done
done

awk -v n="${#bins[@]}" -v a="${bins[0]%/bin}" -v b="${bins[1]:-}" -v records="$records" -v rounds="$rounds" '
  function median(key, k,   i, j, t, v, c) {
    c = count[key]
    for (i = 0; i < c; ++i) v[i] = val[key, i]
    for (i = 0; i < c; ++i) for (j = i + 1; j < c; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    return c % 2 ? v[int(c / 2)] : (v[c / 2 - 1] + v[c / 2]) / 2
  }
  function keep(key, x) { val[key, count[key]++] = x }
  {
    i = $1
    if ($2 == "start") {
      keep(i "fb_serv", $3); keep(i "fb_probe", $4); keep(i "fb_client", $5); keep(i "run", $6); keep(i "run_client", $7)
    } else if ($2 == "tables") {
      keep(i "read", $3); keep(i "read_client", $4); keep(i "write", $5); keep(i "write_client", $6)
    } else {
      keep(i $2 "_wall", $3); keep(i $2 "_cpu", $4 + $5)
    }
  }
  END {
    printf "%d records at 19200 bit/s, %d rounds, medians; programs and clients pinned to one core\n", records, rounds
    printf "A = %s\n", a
    if (n > 1) printf "B = %s\n", substr(b, 1, length(b) - 4)
    printf "%-58s %14s", "figure", "A"
    if (n > 1) printf " %14s", "B"
    printf "\n"
    for (f = 1; f <= 9; ++f) {
      for (i = 0; i < n; ++i) {
        if (f == 1) { label = "stnserv /b:1 on a terminal, wall / client"; x[i] = median(i "term_wall") / median(i "client1_wall") }
        if (f == 2) { label = "stnserv /b:1 without a terminal, wall / client"; x[i] = median(i "plain_wall") / median(i "client1_wall") }
        if (f == 3) { label = "its CPU / client with one sync a record"; x[i] = median(i "plain_cpu") / median(i "client1_cpu") }
        if (f == 4) { label = "its CPU / client with two syncs a record"; x[i] = median(i "plain_cpu") / median(i "client2_cpu") }
        if (f == 5) { label = "its CPU / client without syncs"; x[i] = median(i "plain_cpu") / median(i "client0_cpu") }
        if (f == 6) { label = "stnserv /n:1 /a exec to first request byte, ms (client)"; x[i] = sprintf("%.1f (%.1f)", median(i "fb_serv"), median(i "fb_client")) }
        if (f == 7) { label = "linkprobe exec to first request byte, ms (client)"; x[i] = sprintf("%.1f (%.1f)", median(i "fb_probe"), median(i "fb_client")) }
        if (f == 8) { label = "stnserv /n:1 /a whole run, s (/ client)"; x[i] = sprintf("%.3f (%.2f)", median(i "run"), median(i "run") / median(i "run_client")) }
        if (f == 9) { label = "stnprog /o and /i, wall / client"; x[i] = sprintf("%.3f %.3f", median(i "read") / median(i "read_client"), median(i "write") / median(i "write_client")) }
      }
      printf "%-58s", label
      for (i = 0; i < n; ++i) printf " %14s", (x[i] ~ /[ (]/ ? x[i] : sprintf("%.3f", x[i]))
      printf "\n"
    }
    printf "CPU s: stnserv A %.3f", median(0 "plain_cpu")
    if (n > 1) printf ", B %.3f", median(1 "plain_cpu")
    printf "; clients with 0 / 1 / 2 syncs a record %.3f / %.3f / %.3f\n", median(0 "client0_cpu"), median(0 "client1_cpu"), median(0 "client2_cpu")
  }' rows.txt

#!/usr/bin/env bash
# Our programs at the line's pace: each figure is set against a minimal
# client of our own (tests/tools/line_client) that sends the same requests,
# each byte after the echo of the one before, and for a download writes the
# same bytes a record with a given number of syncs. Programs and clients run
# in turn, pinned to one core, the virtual exchange to another and the
# terminal of a download on a terminal to a third, each round on the cores
# idlest just before it.
#
#   download    stnserv /n:1 /s:19200 /b:1 empties a buffer of BENCH_RECORDS
#               calls (default 2000) of a model-1 exchange, on a terminal
#               (script's pseudo-terminal) and without one: wall time against
#               the client with one sync a record; its CPU (user+sys) against
#               the client with no sync, one and two syncs a record. The
#               exchange keeps to the bytes' times without sleeping (--spin).
#               The same on a memory file system (/dev/shm), where a sync
#               waits for no disk: on a shared machine the disk's waits
#               change from run to run by more than the gaps looked for, so
#               these rows show the programs' own pace.
#   start       exec to the first request byte (strace's clock) of
#               stnserv /n:1 /a and of linkprobe on a quiet line, and the whole
#               stnserv /n:1 /a run when the line found last time still holds.
#   tables      stnprog /n:1 /s:19200 /o (the table read) and /i (the
#               programming) against the client replaying their requests.
#
# BENCH_ROUNDS rounds (default 5); a round's downloads alternate their order
# from round to round. Each download's wall and CPU time are printed as the
# median and the least and most of the rounds; a ratio is taken within each
# round (a program and its client a few seconds apart) and its median and
# spread printed. The machine's other load shows as spread.
# BENCH_PARTS (default "download start tables") chooses the parts run.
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
rounds="${BENCH_ROUNDS:-5}"
parts=" ${BENCH_PARTS:-download start tables} "
part() { [ "${parts#* "$1" }" != "$parts" ]; }
speed=19200
for p in stnsim mkcalldb line_client linkprobe; do
  [ -x "$first/$p" ] || { echo "missing $first/$p: build first" >&2; exit 1; }
done
for b in "${bins[@]}"; do
  for p in stnserv stnprog linkprobe; do [ -x "$b/$p" ] || { echo "missing $b/$p: build first" >&2; exit 1; }; done
done
# Each round runs on the cores that were idlest just before it: one for the
# programs and the clients, one for the exchange, one for the terminal
# (script) of a download on a terminal.
idle_cores() {  # the $1 cores with the most idle time over half a second
  local a b
  a=$(grep '^cpu[0-9]' /proc/stat)
  sleep 0.5
  b=$(grep '^cpu[0-9]' /proc/stat)
  paste <(echo "$a") <(echo "$b") |
    awk '{ k = NF / 2; print ($(k + 5) + $(k + 6)) - ($5 + $6), substr($1, 4) }' |
    sort -k1,1nr | head -n "$1" | awk '{ printf "%s ", $2 }'
}
pick_cores() {
  local c
  read -r -a c <<<"$(idle_cores 3)"
  pin="taskset -c ${c[0]}"
  sim_pin="taskset -c ${c[1]:-${c[0]}}"
  term_pin="taskset -c ${c[2]:-${c[0]}}"
}
pick_cores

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

# The exchange of a download keeps to each byte's time without sleeping
# (--spin, on its own core), so that its wake-ups add no noise of their own.
fresh_exchange() {  # the same buffer every time
  start_exchange $sim_pin "$first/stnsim" --spin --speed "$speed" --records "$records" --seed 11 "$@"
}

# Downloads of a kind named mem... keep their output on a memory file system,
# where a sync waits for no disk: their wall time is the programs' own pace.
mem=""
if [ -d /dev/shm ] && [ -w /dev/shm ]; then mem=$(mktemp -d -p /dev/shm); fi
out_dir() { if [ "${1#mem}" != "$1" ]; then echo "$mem"; else echo "$work"; fi; }

# One download by stnserv of bin folder $1 of kind $2 ([mem]term on a
# terminal, [mem]plain without one); its request log stays in dl.log.
# Prints "wall user system".
download() {
  cd "$(out_dir "$2")"
  rm -rf baza "$work/dl.log" && mkdir baza
  "$first/mkcalldb" --model1 baza/ats.dbf
  fresh_exchange --log "$work/dl.log"
  local cmd="$pin $work/timeit $work/t.txt env KVT_COM1=$port $1/stnserv /n:1 /s:$speed /b:1"
  if [ "${2#mem}" = term ]; then
    $term_pin script -qefc "$cmd" /dev/null >/dev/null
  else
    $cmd >/dev/null
  fi
  stop_exchange
  cat "$work/t.txt"
}

# The client of kind $1 ([mem]clientN) replaying dl.log with N syncs a
# record of the database's length.
client_download() {
  local length dir
  dir=$(out_dir "$1")
  length=$(od -An -tu2 -j10 -N2 "$dir/baza/ats.dbf" | tr -d ' ')
  fresh_exchange --log client.log
  timed t.txt "$first/line_client" "$port" "$speed" dl.log "$dir/client.out" "$length" "${1#*client}"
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
trap '[ -z "${BENCH_ROWS:-}" ] || cp rows.txt "$BENCH_ROWS"; stop_exchange; rm -rf "$work" $mem' EXIT
# The download's runs of a round alternate their order from round to round,
# so that a change in the machine's load weighs on each of them alike.
kinds=(term plain client0 client1 client2)
[ -z "$mem" ] || kinds+=(memterm memplain memclient1)
for ((r = 0; r < rounds; ++r)); do
  pick_cores
  order=("${kinds[@]}")
  if ((r % 2)); then
    order=()
    for k in "${kinds[@]}"; do order=("$k" "${order[@]}"); done
  fi
  part download || order=()
  for k in "${order[@]}"; do
    if [ "${k%client*}" != "$k" ]; then
      echo "0 $k $r $(client_download "$k")" >>rows.txt
    else
      for i in "${!bins[@]}"; do echo "$i $k $r $(download "${bins[$i]}" "$k")" >>rows.txt; done
    fi
  done
  for i in "${!bins[@]}"; do
    b=${bins[$i]}
    ! part start || echo "$i start $r $(start_figures "$b")" >>rows.txt
    ! part tables || echo "$i tables $r $(tables_figures "$b")" >>rows.txt
  done
done

awk -v n="${#bins[@]}" -v a="${bins[0]%/bin}" -v b="${bins[1]:-}" -v records="$records" -v rounds="$rounds" '
  function sorted(key,   i, j, t, c) {
    c = count[key]
    for (i = 0; i < c; ++i) v[i] = val[key, i]
    for (i = 0; i < c; ++i) for (j = i + 1; j < c; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    return c
  }
  function median(key,   c) {
    c = sorted(key)
    return c % 2 ? v[int(c / 2)] : (v[c / 2 - 1] + v[c / 2]) / 2
  }
  # "median (least-most)" of a key'"'"'s values, each printed with format f.
  function spread(key, f,   m, c) {
    m = median(key)
    c = sorted(key)
    return sprintf(f " (" f "-" f ")", m, v[0], v[c - 1])
  }
  function keep(key, x) { val[key, count[key]++] = x }
  # The ratio of two runs of the same round, for each round: the rounds set
  # side by side shed the load that changed between them.
  function ratios(key, num, den,   r) {
    for (r = 0; r < rounds; ++r)
      if ((num, r) in fig && (den, r) in fig && fig[den, r] > 0) keep(key, fig[num, r] / fig[den, r])
    return count[key] ? spread(key, "%.3f") : "-"
  }
  {
    i = $1; r = $3
    if ($2 == "start") {
      keep(i "fb_serv", $4); keep(i "fb_probe", $5); keep(i "fb_client", $6); keep(i "run", $7); keep(i "run_client", $8)
    } else if ($2 == "tables") {
      keep(i "read", $4); keep(i "read_client", $5); keep(i "write", $6); keep(i "write_client", $7)
    } else {
      fig[i $2 "_wall", r] = $4; fig[i $2 "_cpu", r] = $5 + $6
      keep(i $2 "_wall", $4); keep(i $2 "_cpu", $5 + $6); keep(i $2 "_user", $5); keep(i $2 "_sys", $6)
    }
  }
  END {
    printf "%d records at 19200 bit/s, %d rounds; medians (least-most of the rounds)\n", records, rounds
    printf "programs and clients pinned to one core, the exchange (spinning) to another\n"
    printf "clientN: the client with N syncs a record; mem...: the output on a memory file system\n"
    printf "A = %s\n", a
    if (n > 1) printf "B = %s\n", substr(b, 1, length(b) - 4)
    printf "\n%-16s %-26s %-26s %-8s %-8s\n", "download", "wall s", "CPU s (user+sys)", "user", "sys"
    kinds = split("term plain client0 client1 client2 memterm memplain memclient1", kind, " ")
    for (k = 1; k <= kinds; ++k)
      for (i = 0; i < n; ++i) {
        key = i kind[k]
        if (!count[key "_wall"]) continue
        name = kind[k]
        if (name !~ /client/ && n > 1) name = (i ? "B " : "A ") name
        printf "%-16s %-26s %-26s %-8.3f %-8.3f\n", name, spread(key "_wall", "%.3f"), spread(key "_cpu", "%.3f"),
               median(key "_user"), median(key "_sys")
      }
    printf "\n%-58s %-24s", "figure (ratios by round)", "A"
    if (n > 1) printf " %-24s", "B"
    printf "\n"
    for (f = 1; f <= 15; ++f) {
      for (i = 0; i < n; ++i) {
        if (f == 1) { label = "stnserv /b:1 on a terminal, wall / client"; x[i] = ratios(i "ratio_term", i "term_wall", "0client1_wall") }
        if (f == 2) { label = "stnserv /b:1 without a terminal, wall / client"; x[i] = ratios(i "ratio_plain", i "plain_wall", "0client1_wall") }
        if (f == 3) { label = "on a terminal / without one, wall"; x[i] = ratios(i "ratio_term_plain", i "term_wall", i "plain_wall") }
        if (f == 7) { label = "its CPU / client with one sync a record"; x[i] = ratios(i "ratio_cpu1", i "plain_cpu", "0client1_cpu") }
        if (f == 8) { label = "its CPU on a terminal / client with one sync"; x[i] = ratios(i "ratio_cpu1_term", i "term_cpu", "0client1_cpu") }
        if (f == 9) { label = "its CPU / client with two syncs a record"; x[i] = ratios(i "ratio_cpu2", i "plain_cpu", "0client2_cpu") }
        if (f == 10) { label = "its CPU / client without syncs"; x[i] = ratios(i "ratio_cpu0", i "plain_cpu", "0client0_cpu") }
        if (f == 4) { label = "on a memory file system: on a terminal, wall / client"; x[i] = ratios(i "ratio_mem_term", i "memterm_wall", "0memclient1_wall") }
        if (f == 5) { label = "on a memory file system: without a terminal / client"; x[i] = ratios(i "ratio_mem_plain", i "memplain_wall", "0memclient1_wall") }
        if (f == 6) { label = "on a memory file system: on a terminal / without one"; x[i] = ratios(i "ratio_mem_term_plain", i "memterm_wall", i "memplain_wall") }
        if (f == 11) { label = "its CPU on a memory file system / client with one sync"; x[i] = ratios(i "ratio_mem_cpu1", i "memplain_cpu", "0memclient1_cpu") }
        if (f == 12) { label = "stnserv /n:1 /a exec to first request byte, ms (client)"; x[i] = count[i "fb_serv"] ? sprintf("%.1f (%.1f)", median(i "fb_serv"), median(i "fb_client")) : "-" }
        if (f == 13) { label = "linkprobe exec to first request byte, ms (client)"; x[i] = count[i "fb_probe"] ? sprintf("%.1f (%.1f)", median(i "fb_probe"), median(i "fb_client")) : "-" }
        if (f == 14) { label = "stnserv /n:1 /a whole run, s (/ client)"; x[i] = count[i "run"] ? sprintf("%.3f (%.3f)", median(i "run"), median(i "run") / median(i "run_client")) : "-" }
        if (f == 15) { label = "stnprog /o and /i, wall / client"; x[i] = count[i "read"] ? sprintf("%.3f %.3f", median(i "read") / median(i "read_client"), median(i "write") / median(i "write_client")) : "-" }
      }
      printf "%-58s", label
      for (i = 0; i < n; ++i) printf " %-24s", x[i]
      printf "\n"
    }
  }' rows.txt

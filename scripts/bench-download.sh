#!/usr/bin/env bash
# Download speed and CPU cost: stnserv empties a buffer of generated calls of
# the virtual exchange at 19200 bit/s with real pacing, and the wall time is
# set against what the line itself needs for the same bytes.
#
# The line's own limit counts every byte on the wire at 10 bits, both
# directions one after the other as on the half-duplex line: each request
# byte, its echo, each answer byte; plus the pause the exchange asks for
# before each byte the PC sends. The bytes are counted from stnsim's request
# log and the records it held. The exchange is a model 1 (no program-number
# list before a database download, no asking again at the end).
#
# With a second build folder the two builds' stnserv download the same
# buffer in turn, BENCH_ROUNDS times each (A B A B ..., default 3), and the
# medians are set side by side; where strace is installed, one more untimed
# run of each counts the syncs and renames it makes (the output's syncs for
# each record, and the whole-file replacements).
#
# Usage: scripts/bench-download.sh [build-dir] [records] [kind 1|2|3] [byte pause ms] [other-build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$(cd "${1:-build}" && pwd)/bin"
records="${2:-1000}"
kind="${3:-1}"
pause="${4:-0}"
other="${5:-}"
rounds="${BENCH_ROUNDS:-3}"
speed=19200
bins=("$bin")
[ -z "$other" ] || bins+=("$(cd "$other" && pwd)/bin")
for b in "${bins[@]}"; do
  for p in stnsim stnserv mkcalldb; do
    [ -x "$b/$p" ] || { echo "missing $b/$p: build first" >&2; exit 1; }
  done
done

. scripts/exchange.sh
cd "$work"

# Wire bytes of the run in requests.log: requests (code, and for a data frame
# length, data, checksum) twice (the echo), and the answers: identification,
# records in buffer order (the fetch that finds the buffer empty gets an empty
# frame), acknowledgements. Prints "wire sent".
wire_bytes() {
  awk -v recfile=records.hex '
  BEGIN {
    n = 0
    while ((getline line < recfile) > 0) {
      sub(/#.*/, "", line); gsub(/[ \t\r]/, "", line)
      if (line != "") size[n++] = length(line) / 2
    }
  }
  {
    sub(/\r$/, "")
    code = $2; data = NF - 2; note = 0
    for (i = 3; i <= NF; i++) if ($i ~ /[=@]/ || $i == "badsum" || $i == "unknown") { note = 1; data-- }
    if (code ~ /^[0-9A-F][0-9A-F][0-9A-F][0-9A-F]$/) req = 2
    else if (code ~ /^[89A-F]/) req = 1 + 1 + data + 1
    else req = 1
    sent += req
    if (code == "03") fetch++
    ans = 0
    if (!note) {
      if (code == "00") ans = 1
      else if (code == "01") ans = 16 + 2
      else if (code == "02" || code == "03") { ans = (fetch < n ? size[fetch] : 0) + 2 }
      else ans = 2
    }
    wire += 2 * req + ans
  }
  END { print wire, sent }' requests.log
}

# One download by the stnserv of build bin folder $1 into a fresh output,
# from a fresh exchange (always the first build's stnsim, so that both meet
# the same one). The remaining arguments go before stnserv (strace for the
# counting run). Prints "wall user system wire sent".
one_run() {
  local b=$1
  shift
  rm -rf baza kvt_dat.txt* requests.log records.hex
  mkdir baza
  "$b/mkcalldb" --model1 'baza/ats.dbf'
  start_exchange "$bin/stnsim" --speed "$speed" --records "$records" --seed 11 --byte-pause "$pause" \
    --dump-records records.hex --log requests.log
  local times status
  TIMEFORMAT='%R %U %S'
  set +e
  times=$( { time KVT_COM1="$port" "$@" "$b/stnserv" /n:1 /s:$speed /b:"$kind" >out.txt 2>&1; } 2>&1 )
  status=$?
  set -e
  stop_exchange
  [ "$status" -eq 0 ] || { echo "stnserv of $b ended with status $status:" >&2; cat out.txt >&2; exit 1; }
  echo "$times $(wire_bytes)"
}

# Syncs and renames of one run (strace -c): "fdatasync fsync renames".
sync_counts() {
  one_run "$1" strace -f -c -o counts.txt -e trace=fdatasync,fsync,rename,renameat,renameat2 >/dev/null
  awk '$NF == "fdatasync" { d = $4 } $NF == "fsync" { f = $4 } $NF ~ /^rename/ { r += $4 }
       END { printf "%d %d %d\n", d, f, r }' counts.txt
}

if [ ${#bins[@]} -eq 1 ]; then
  one_run "$bin" | awk -v speed="$speed" -v pause="$pause" -v n="$records" -v kind="$kind" '{
    wall = $1; cpu = $2 + $3; wire = $4; sent = $5
    limit = wire * 10 / speed + sent * pause / 1000
    printf "stnserv /b:%d: %d records from stnsim at %d bit/s, byte pause %d ms\n", kind, n, speed, pause
    printf "wire bytes      %d (%d sent by the PC, each echoed)\n", wire, sent
    printf "line limit      %.3f s\n", limit
    printf "wall time       %.3f s = %.3f x the line limit\n", wall, wall / limit
    printf "stnserv CPU     %.3f s (user %.3f, system %.3f) = %.2f %% of the wall time\n", cpu, $2, $3, 100 * cpu / wall
  }'
  exit 0
fi

: >runs.txt
for ((r = 0; r < rounds; ++r)); do
  for i in 0 1; do echo "$i $(one_run "${bins[$i]}")" >>runs.txt; done
done
counts=("-" "-")
if command -v strace >/dev/null; then
  for i in 0 1; do counts[$i]=$(sync_counts "${bins[$i]}"); done
fi
awk -v speed="$speed" -v pause="$pause" -v n="$records" -v kind="$kind" -v rounds="$rounds" \
    -v a="${bins[0]%/bin}" -v b="${bins[1]%/bin}" -v ca="${counts[0]}" -v cb="${counts[1]}" '
  function median(list, k,   i, j, t, v) {
    for (i = 0; i < k; ++i) v[i] = list[i]
    for (i = 0; i < k; ++i) for (j = i + 1; j < k; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    return k % 2 ? v[int(k / 2)] : (v[k / 2 - 1] + v[k / 2]) / 2
  }
  {
    i = $1; k = count[i]++
    limit = $5 * 10 / speed + $6 * pause / 1000
    ratio[i, k] = $2 / limit; cpu[i, k] = $3 + $4; wall[i, k] = $2
  }
  END {
    printf "stnserv /b:%d: %d records from stnsim at %d bit/s, byte pause %d ms; %d runs each, in turn\n",
           kind, n, speed, pause, rounds
    printf "A = %s\nB = %s\n", a, b
    for (i = 0; i < 2; ++i) {
      for (k = 0; k < count[i]; ++k) { r[k] = ratio[i, k]; c[k] = cpu[i, k] }
      mr[i] = median(r, count[i]); mc[i] = median(c, count[i])
    }
    for (k = 0; k < count[0]; ++k) p[k] = wall[0, k] / wall[1, k]
    printf "wall / line limit, median   A %.4f   B %.4f\n", mr[0], mr[1]
    printf "stnserv CPU s, median       A %.4f   B %.4f\n", mc[0], mc[1]
    printf "wall A / B, median of pairs %.4f\n", median(p, count[0])
    split(ca, x, " "); split(cb, y, " ")
    if (ca != "-") printf "fdatasync / fsync / renames in a run   A %d / %d / %d   B %d / %d / %d\n", x[1], x[2], x[3], y[1], y[2], y[3]
  }' runs.txt

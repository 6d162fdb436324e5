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
# Usage: scripts/bench-download.sh [build-dir] [records] [kind 1|2|3] [byte pause ms]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$(cd "${1:-build}" && pwd)/bin"
records="${2:-1000}"
kind="${3:-1}"
pause="${4:-0}"
speed=19200
for p in stnsim stnserv mkcalldb; do
  [ -x "$bin/$p" ] || { echo "missing $bin/$p: build first" >&2; exit 1; }
done

. scripts/exchange.sh
cd "$work"
mkdir baza
"$bin/mkcalldb" --model1 'baza/ats.dbf'

start_exchange "$bin/stnsim" --speed "$speed" --records "$records" --seed 11 --byte-pause "$pause" \
  --dump-records records.hex --log requests.log
slave=$port

TIMEFORMAT='%R %U %S'
set +e
times=$( { time KVT_COM1="$slave" "$bin/stnserv" /n:1 /s:$speed /b:"$kind" >out.txt 2>&1; } 2>&1 )
status=$?
set -e
stop_exchange
[ "$status" -eq 0 ] || { echo "stnserv ended with status $status:" >&2; cat out.txt >&2; exit 1; }

# Wire bytes: requests (code, and for a data frame length, data, checksum)
# twice (the echo), and the answers: identification, records in buffer order
# (the fetch that finds the buffer empty gets an empty frame), acknowledgements.
read -r wire sent < <(awk -v recfile=records.hex '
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
  END { print wire, sent }' requests.log)

awk -v w="$times" -v wire="$wire" -v sent="$sent" -v speed="$speed" -v pause="$pause" -v n="$records" \
    -v kind="$kind" 'BEGIN {
  split(w, t, " ")
  wall = t[1]; cpu = t[2] + t[3]
  limit = wire * 10 / speed + sent * pause / 1000
  printf "stnserv /b:%d: %d records from stnsim at %d bit/s, byte pause %d ms\n", kind, n, speed, pause
  printf "wire bytes      %d (%d sent by the PC, each echoed)\n", wire, sent
  printf "line limit      %.3f s\n", limit
  printf "wall time       %.3f s = %.3f x the line limit\n", wall, wall / limit
  printf "stnserv CPU     %.3f s (user %.3f, system %.3f) = %.2f %% of the wall time\n", cpu, t[2], t[3], 100 * cpu / wall
}'

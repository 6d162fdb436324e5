#!/usr/bin/env bash
# Table transfer speed: stnprog reads every table of the virtual exchange at
# 19200 bit/s with real pacing into a parameter file (/n:1 /o), then programs
# the exchange from that file (/n:1 /i). Each wall time is set against what
# the line itself needs for the same bytes.
#
# The line's own limit counts every byte on the wire at 10 bits, both
# directions one after the other as on the half-duplex line: each request
# byte, its echo, each answer byte. Requests come from stnsim's request log;
# a table read is answered with its record as the exchange holds it (at least
# the record's fixed size), every write with an empty frame. The exchange has
# version 12.2, 6 trunk lines and 32 extensions.
#
# The PC sends a byte only once the echo of the one before is back, so every
# byte it sends waits for one round trip through the pseudo-terminal (into
# the kernel and out to stnsim, stnsim woken, and back the same way), which
# a real line does not have. The reads send a byte a request and stay close
# to the limit; the writes send a whole record a request, so the script
# prints the time over the limit per byte sent, to set against that round
# trip on the machine at hand.
#
# Usage: scripts/bench-tables.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$(cd "${1:-build}" && pwd)/bin"
speed=19200
for p in stnsim stnprog; do
  [ -x "$bin/$p" ] || { echo "missing $bin/$p: build first" >&2; exit 1; }
done

. scripts/exchange.sh
cd "$work"

# Wire bytes of one run from its request log and the exchange's state at its start.
wire_bytes() {
  awk -v state="$1" '
    BEGIN {
      while ((getline line < state) > 0) {
        sub(/\r$/, "", line)
        if (line !~ /^table /) continue
        split(line, f, " ")
        size[f[2]] = length(f) - 2
      }
    }
    function hex(c,   i, v) {
      v = 0
      for (i = 1; i <= length(c); i++) v = 16 * v + index("0123456789ABCDEF", substr(c, i, 1)) - 1
      return v
    }
    function fixed(c,   v) {
      v = hex(c)
      if (v == 8 || v == 9) return 46
      if (v == 10) return 32
      if (v >= 12 && v <= 15) return 10
      if (v >= 16 && v <= 22) return 40
      if (v >= 24 && v <= 29) return 7
      if (v >= 32 && v <= 63) return 16
      return 0
    }
    {
      sub(/\r$/, "")
      code = $2; data = NF - 2; note = 0
      for (i = 3; i <= NF; i++) if ($i ~ /[=@]/ || $i == "badsum" || $i == "unknown") { note = 1; data-- }
      if (code ~ /^[89A-F]/) req = 1 + 1 + data + 1
      else req = 1
      ans = 0
      if (!note) {
        if (code == "00") ans = 1
        else if (code == "01") ans = 16 + 2
        else if (code ~ /^[89A-F]/) ans = 2
        else { n = size[code] + 0; if (n < fixed(code)) n = fixed(code); ans = n + 2 }
      }
      wire += 2 * req + ans
      sent += req
    }
    END { print wire, sent }' "$2"
}

# Median time of one byte there and back through a pseudo-terminal in raw
# mode on this machine, in microseconds: the cost the wire does not have.
pty_round_trip_us() {
  python3 - <<'PY'
import os, statistics, time, tty
master, slave = os.openpty()
tty.setraw(master)
tty.setraw(slave)
times = []
for _ in range(2000):
    start = time.perf_counter_ns()
    os.write(master, b"x")
    os.read(slave, 1)
    os.write(slave, b"x")
    os.read(master, 1)
    times.append(time.perf_counter_ns() - start)
print(round(statistics.median(times) / 1000))
PY
}
round_trip_us=$(pty_round_trip_us)

run() {  # label, log, state, stnprog arguments...
  local label=$1 log=$2 state=$3
  shift 3
  start_exchange "$bin/stnsim" --speed "$speed" --state "$state" --log "$log"
  cp "$state" "$state.start"
  TIMEFORMAT='%R %U %S'
  set +e
  times=$( { time KVT_COM1="$port" "$bin/stnprog" /n:1 /s:$speed "$@" >out.txt 2>&1; } 2>&1 )
  status=$?
  set -e
  stop_exchange
  [ "$status" -eq 0 ] || { echo "stnprog $* ended with status $status:" >&2; cat out.txt >&2; exit 1; }
  read -r wire sent < <(wire_bytes "$state.start" "$log")
  awk -v w="$times" -v wire="$wire" -v sent="$sent" -v speed="$speed" -v label="$label" -v req="$(wc -l <"$log")" \
    -v rtt="$round_trip_us" 'BEGIN {
    split(w, t, " ")
    wall = t[1]; cpu = t[2] + t[3]
    limit = wire * 10 / speed
    printf "%s: %d requests at %d bit/s, %d bytes on the line\n", label, req, speed, wire
    printf "  line limit  %.3f s\n", limit
    printf "  wall time   %.3f s = %.3f x the line limit (%+.1f %%)\n", wall, wall / limit, 100 * (wall / limit - 1)
    printf "  sent        %d bytes, each after the echo of the one before: %.0f us over the limit per byte\n", sent,
      1e6 * (wall - limit) / sent
    pty = limit + sent * rtt / 1e6
    printf "  with one round trip through a pseudo-terminal (%d us, measured now) per byte sent: %.3f s;\n", rtt, pty
    printf "    wall time over that  %+.1f %%\n", 100 * (wall / pty - 1)
    printf "  CPU         %.3f s = %.2f %% of the wall time\n", cpu, 100 * cpu / wall
  }'
}

run "read all tables (/n:1 /o)" read.log state /o:tables.dat
run "write all tables (/n:1 /i)" write.log state /i:tables.dat

#!/usr/bin/env bash
# An exchange on another machine, reached through a network serial server:
# stnsim's line is served on a loopback TCP port by ser2net, and socat bridges
# a local pseudo-terminal to that port; stnserv talks to the local end as COM1.
# Checks the status line and a download of every record into the listing.
# Usage: scripts/test-netserial.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(cd "${1:-build}" && pwd)/bin
source scripts/exchange.sh

pids=()
stop_all() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  stop_exchange
  rm -rf "$work"
}
trap stop_all EXIT

wait_for() {  # wait_for TEST... : up to 10 s for the test to hold
  for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
  echo "gave up waiting for: $*" >&2
  exit 1
}

records=25
start_exchange "$bin/stnsim" --records "$records" --seed 7 --link "$work/exchange"
tcp_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

cat >"$work/ser2net.yaml" <<YAML
connection: &exchange
  accepter: tcp,127.0.0.1,$tcp_port
  connector: serialdev,$work/exchange,9600n81,local
YAML
ser2net -n -c "$work/ser2net.yaml" -P "$work/ser2net.pid" >"$work/ser2net.log" 2>&1 &
pids+=($!)
wait_for bash -c "echo >/dev/tcp/127.0.0.1/$tcp_port" 2>/dev/null

socat "pty,link=$work/com1,raw,echo=0" "tcp:127.0.0.1:$tcp_port" >"$work/socat.log" 2>&1 &
pids+=($!)
wait_for test -e "$work/com1"

cd "$work"
status_line=$(KVT_COM1="$work/com1" timeout 60 "$bin/stnserv" /n:1 /a)
echo "status: $status_line"
grep -q 'Версия ПО:12.2' <<<"$status_line"

KVT_COM1="$work/com1" timeout 120 "$bin/stnserv" /n:1 /b:3 /o:calls.txt
lines=$(wc -l <calls.txt)
echo "import lines: $lines"
# Every call of the buffer arrived (this seed's buffer holds no markers),
# and the exchange's buffer is now empty.
[ "$lines" -eq "$records" ] || { echo "expected $records lines, got $lines" >&2; exit 1; }
KVT_COM1="$work/com1" timeout 60 "$bin/stnserv" /n:1 /b:3 /o:again.txt && status=0 || status=$?
[ ! -s again.txt ] || { echo "records left in the exchange after the download" >&2; exit 1; }
echo "second download: status $status, nothing left"
echo "network serial path passed"

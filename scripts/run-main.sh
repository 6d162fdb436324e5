#!/usr/bin/env bash
# Installs what is missing, builds the suite and runs the main job: a virtual
# exchange with a buffer of generated calls on a pseudo-terminal, an empty call
# database, then stnserv setting the clock, showing the status and downloading
# the calls into the database (/b:1) and into the text listing (/b:2).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs" >/dev/null
bin=$PWD/build/bin

. scripts/exchange.sh

# The exchange: model 2 with two linked stations and a buffer of generated
# calls; the first line it prints is its port. Started once per download with
# a fresh buffer, and stopped by its process id.
# Starts it with a fresh buffer of $2 calls from seed $1.
start_calls() {
  start_exchange "$bin/stnsim" --model 2 --flags 0x03 --records "$2" --seed "$1" \
    --dump-records "$work/exchange-$1.hex"
  echo "virtual exchange on $port (pid $sim_pid), $(grep -cv '^#' "$work/exchange-$1.hex") records in its buffer"
}

cd "$work"
mkdir baza
"$bin/mkcalldb" 'baza/ats.dbf'
set +e
start_calls 7 40
echo '$ stnserv /n:1 /t /a /b:1'
KVT_COM1=$port "$bin/stnserv" /n:1 /t /a /b:1
echo "exit status: $?"
stop_exchange
echo
start_calls 8 12
echo '$ stnserv /n:1 /b:2'
KVT_COM1=$port "$bin/stnserv" /n:1 /b:2
echo "exit status: $?"
stop_exchange
set -e

echo; echo "== Prnom.tmp (first lines)"
head -n 5 Prnom.tmp | iconv -f CP866 -t UTF-8
echo; echo "== baza/ats.dbf, read back by python3-dbfread"
/usr/bin/python3 - <<'PY'
import dbfread
t = dbfread.DBF('baza/ats.dbf', encoding='cp866')
print(f"{len(t)} records; header count {t.header.numrecords}")
for r in list(t)[:5]:
    print(dict(r))
PY
echo; echo "== kvt_dat.txt"
iconv -f CP866 -t UTF-8 kvt_dat.txt | tr -d '\r'

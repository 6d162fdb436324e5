#!/usr/bin/env bash
# The main job on built programs: a virtual exchange with a buffer of generated
# calls on a pseudo-terminal, an empty call database, then stnserv setting the
# clock, showing the status and downloading the calls into the database (/b:1)
# and, from a fresh buffer, into the text listing (/b:2); then what landed, and
# both files imported into the SQL store (baza/calls.sqlite) with its report.
#   main-job.sh BIN_DIR OUT_DIR
# OUT_DIR is emptied first and keeps the job's files after it has ended.
set -euo pipefail
bin=$(realpath "$1")
mkdir -p "$2"
out=$(realpath "$2")
cd "$(dirname "$0")/.."
find "$out" -mindepth 1 -delete
mkdir -p "$out/baza"

. scripts/exchange.sh

# Calls and markers (FF FF, which the exchange keeps between calls and the
# download passes over) of a buffer dump, one hex line (CR LF) per answer.
count_calls() { tr -d '\r' <"$1" | grep -v '^#' | grep -cv '^FF FF *$' || true; }
count_markers() { tr -d '\r' <"$1" | grep -c '^FF FF *$' || true; }

# The exchange: model 2 with two linked stations and a buffer of generated
# calls; the first line it prints is its port. Started once per download with
# a fresh buffer, and stopped by its process id.
# Starts it with a fresh buffer of $2 answers from seed $1.
start_calls() {
  local dump="$out/exchange-$1.hex"
  start_exchange "$bin/stnsim" --model 2 --flags 0x03 --records "$2" --seed "$1" --dump-records "$dump"
  echo "virtual exchange on $port (pid $sim_pid): $(count_calls "$dump") calls and $(count_markers "$dump") markers in its buffer"
}

cd "$out"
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
echo; echo '$ stncalls import --exchange main-job baza/ats.dbf kvt_dat.txt'
"$bin/stncalls" import --exchange main-job baza/ats.dbf kvt_dat.txt
echo; echo '$ stncalls report --by extension'
"$bin/stncalls" report --by extension
echo; echo "The job's files are kept in $out:"
ls -l "$out" "$out/baza"

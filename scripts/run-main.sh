#!/usr/bin/env bash
# Installs what is missing, builds the suite and runs the main job: a virtual
# exchange with a buffer of generated calls on a pseudo-terminal, an empty call
# database, then stnserv setting the clock, showing the status and downloading
# the calls into the database (/b:1) and into the text listing (/b:2).
# The job itself is scripts/main-job.sh; its files stay in build/main-job
# (replaced by the next run), so they can be looked at after it has ended.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=${KVT_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" >/dev/null
bin=$PWD/build/bin
exec ./scripts/main-job.sh "$bin" "$PWD/build/main-job"

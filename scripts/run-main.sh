#!/usr/bin/env bash
# Installs what is missing, builds the suite and runs the main job: a virtual
# exchange with a buffer of generated calls on a pseudo-terminal, an empty call
# database, then stnserv setting the clock, showing the status and downloading
# the calls into the database (/b:1) and into the text listing (/b:2).
# The job itself is scripts/main-job.sh; its files stay in build/main-job
# (replaced by the next run), so they can be looked at after it has ended.
# Each step is told as it starts, with the seconds since the start, and the
# build shows its progress. KVT_JOBS=N limits the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
step() { echo "run-main: [$((SECONDS - started)) s] $*"; }

step "checking the Debian packages the build needs (apt-get runs only for missing ones)"
./scripts/install-deps.sh
jobs=${KVT_JOBS:-$(nproc 2>/dev/null || echo 2)}
step "configuring the build in build/"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
step "building the programs and the tests with $jobs parallel jobs (a minute or more, several on a small machine)"
cmake --build build -j"$jobs"
step "built; running the main job against the virtual exchange (its files: build/main-job)"
bin=$PWD/build/bin
exec ./scripts/main-job.sh "$bin" "$PWD/build/main-job"

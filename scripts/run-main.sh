#!/usr/bin/env bash
# Installs what is missing, builds the suite and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" >/dev/null
set +e
./build/bin/stnserv
echo "stnserv exit status: $?"

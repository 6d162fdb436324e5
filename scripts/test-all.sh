#!/usr/bin/env bash
# Installs what is missing, checks the format, builds the suite and runs every
# test twice (a release build, then one with AddressSanitizer and
# UndefinedBehaviorSanitizer, both with warnings as errors), then runs each
# fuzz target briefly. Between the two runs it builds and checks the Debian
# package and the network serial path. KVT_JOBS limits the parallel jobs (default: all CPUs).
# Each build has a folder of its own (build-test, build-asan, build-fuzz), apart
# from run-main.sh's build/, so that neither command rebuilds the other's.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# Every tool the scripts and the tests call is installed by install-deps.sh or
# comes with a minimal Debian, so that a new machine fails here, with the
# package to add, rather than at the end.
python3 scripts/check-tools.py
jobs=${KVT_JOBS:-$(nproc 2>/dev/null || echo 2)}

./scripts/check-format.sh

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Release -DKVT_WERROR=ON
cmake --build build-test -j"$jobs"
ctest --test-dir build-test --output-on-failure -j"$jobs"
# The Debian package made from the release build, checked in a scratch root,
# and the exchange reached through a network serial server.
./scripts/test-package.sh build-test
./scripts/test-netserial.sh build-test

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKVT_SANITIZE=ON -DKVT_WERROR=ON
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

./scripts/fuzz.sh 5

#!/usr/bin/env bash
# Drawing cost of the text screens: a menu, a form and a pick list run on a
# pseudo-terminal with a fixed script of keys; prints for each how many times
# the screen was presented and how many bytes were written to the terminal.
# Usage: scripts/bench-screen.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build}/bin"
[ -x "$bin/screen_bench" ] || { echo "missing $bin/screen_bench: build first" >&2; exit 1; }
"$bin/screen_bench"

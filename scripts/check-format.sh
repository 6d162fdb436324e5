#!/usr/bin/env bash
# Fails when a C++ source of the project differs from .clang-format's layout.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests fuzz -name '*.cpp' -o -name '*.h')
clang-format --dry-run --Werror $files

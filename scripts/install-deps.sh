#!/usr/bin/env bash
# Installs the Debian packages the suite needs to build and test, when missing.
# scripts/check-tools.py checks that every tool the scripts and the tests call
# comes from one of these or from a minimal Debian.
#   install-deps.sh          install what is missing (apt-get update first)
#   install-deps.sh --list   print the packages, one a line
set -euo pipefail
pkgs=(
  # build
  build-essential cmake git libncurses-dev libshp-dev nlohmann-json3-dev scdoc
  # tests
  libgtest-dev python3 python3-dbfread tmux util-linux strace
  # the terminal charsets test makes its Russian locales with localedef from these sources
  locales
  # the Debian package and its manual pages (cpack's dependency scan runs file)
  file dpkg-dev man-db mandoc systemd
  # the network serial path
  socat ser2net
  # stncalls: its two stores, and the chart's check (XML parse, rendering); its benchmark's timing
  libsqlite3-dev sqlite3 libpq-dev postgresql libxml2-utils librsvg2-bin time bc
  # stncalls serve: its HTTP library (found through pkg-config), TLS, the users' hashes; its browser test and load
  # benchmark, and the tests' throwaway certificates
  libcpp-httplib-dev pkg-config libssl-dev libcrypt-dev chromium apache2-utils curl openssl
  # format check and fuzzing
  clang clang-format libclang-rt-14-dev
)
if [ "${1:-}" = --list ]; then
  printf '%s\n' "${pkgs[@]}"
  exit 0
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

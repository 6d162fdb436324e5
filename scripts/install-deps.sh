#!/usr/bin/env bash
# Installs the Debian packages the suite needs to build and test, when missing.
set -euo pipefail
pkgs=(build-essential cmake libgtest-dev libncurses-dev libshp-dev tmux python3 python3-dbfread
      clang libclang-rt-14-dev clang-format util-linux strace
      scdoc mandoc man-db socat ser2net systemd
      libsqlite3-dev sqlite3 libpq-dev postgresql libxml2-utils librsvg2-bin)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

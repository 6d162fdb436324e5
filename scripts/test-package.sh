#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it into a scratch root
# and checks what it holds: the programs start from there, every manual page
# renders without a warning and passes mandoc's lint, the package's run-time
# dependencies are named, and the example systemd units verify against it.
# Usage: scripts/test-package.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null)
deb=$(ls "$scratch"/out/*.deb)
echo "package: $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for lib in libncursesw6 libshp libsqlite3 libpq5; do
  grep -q "$lib" <<<"$depends" || { echo "missing dependency on $lib" >&2; exit 1; }
done

root=$scratch/root
dpkg-deb -x "$deb" "$root"
for program in ${KVT_PACKAGE_PROGRAMS:-stnserv stnsim mkcalldb stnprog stndiff kvt_cfg stncalls linkprobe}; do
  [ -x "$root/usr/bin/$program" ] || { echo "missing /usr/bin/$program" >&2; exit 1; }
done
extra=$(cd "$root" && find . -type f | grep -v -e '^./usr/bin/' -e '^./usr/share/man/man1/' -e '^./usr/share/doc/' \
  -e '^./usr/share/kvt-suite/' || true)
[ -z "$extra" ] || { echo "unexpected files in the package: $extra" >&2; exit 1; }

# The usage text ends with status 3, as the command-line error it is.
set +e
"$root/usr/bin/stnserv" '/?' >"$scratch/usage.txt"
status=$?
set -e
[ "$status" -eq 3 ] || { echo "stnserv /? ended with $status" >&2; exit 1; }
grep -q '/b:x' "$scratch/usage.txt"

for page in "$root"/usr/share/man/man1/*.1*; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$page: $warnings" >&2; exit 1; }
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q 'EXIT STATUS' || { echo "$page: no exit status section" >&2; exit 1; }
  zcat -f "$page" >"$scratch/page.1"
  mandoc -T lint -W error "$scratch/page.1"
done
echo "manual pages: $(ls "$root"/usr/share/man/man1 | tr '\n' ' ')"

"$root/usr/bin/stncalls" --help | grep -q 'stncalls import'

# The package's units and crontab example name their programs in /usr/bin;
# the units are verified here against the unpacked copy.
grep -q ' /usr/bin/stnserv ' "$root/usr/share/kvt-suite/crontab.example"
units=$scratch/units
mkdir -p "$units"
for unit in kvt-download kvt-drift; do
  grep -q '^ExecStart=/usr/bin/' "$root/usr/share/kvt-suite/systemd/$unit.service"
  sed "s#/usr/bin/#$root/usr/bin/#g" "$root/usr/share/kvt-suite/systemd/$unit.service" >"$units/$unit.service"
  cp "$root/usr/share/kvt-suite/systemd/$unit.timer" "$units/"
  systemd-analyze verify --man=no "$units/$unit.service" "$units/$unit.timer"
done
grep -q '^ExecStart=/usr/bin/stncalls serve ' "$root/usr/share/kvt-suite/systemd/kvt-web.service"
sed "s#/usr/bin/#$root/usr/bin/#g" "$root/usr/share/kvt-suite/systemd/kvt-web.service" >"$units/kvt-web.service"
systemd-analyze verify --man=no "$units/kvt-web.service"
echo "package checks passed"

#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: the systemd units and the crontab
# example name the programs there, and systemd-analyze verifies the units as
# installed (skipped, status 77, where systemd-analyze is missing).
# Usage: installed_units_test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
jobs=$prefix/share/kvt-suite
for program in stnserv stnsim mkcalldb stnprog stndiff kvt_cfg stncalls linkprobe; do
  [ -x "$prefix/bin/$program" ] || { echo "not installed: bin/$program" >&2; exit 1; }
done
[ -f "$prefix/share/man/man1/linkprobe.1" ] || { echo "not installed: linkprobe(1)" >&2; exit 1; }
# Every program a job calls is one the install put there.
named=$(grep -ho '/[^ ]*/\(stnserv\|stncalls\|stndiff\)' "$jobs"/systemd/*.service "$jobs/crontab.example" | sort -u)
[ -n "$named" ] || { echo "the jobs name no program" >&2; exit 1; }
for path in $named; do
  case $path in
    "$prefix/bin/"*) ;;
    *) echo "a job calls $path, not the installed program" >&2; exit 1 ;;
  esac
done
command -v systemd-analyze >/dev/null || { echo "systemd-analyze missing: units not verified"; exit 77; }
for unit in kvt-download kvt-drift; do
  systemd-analyze verify --man=no "$jobs/systemd/$unit.service" "$jobs/systemd/$unit.timer"
done
systemd-analyze verify --man=no "$jobs/systemd/kvt-web.service"
echo "installed units verified"

#!/usr/bin/env bash
# Counts the bytes the table editor writes to the terminal for cursor moves:
# runs grid_try on a pseudo-terminal of 80 x 25 (TERM xterm-256color), sends
# the keys one at a time, waits for the output of each to end, and prints the
# bytes per move and how often the whole screen was cleared.
# Usage: scripts/bench-grid.sh [build-dir] [moves]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build}/bin"
moves="${2:-100}"
[ -x "$bin/grid_try" ] || { echo "missing $bin/grid_try: build first" >&2; exit 1; }

python3 - "$bin/grid_try" "$moves" <<'PY'
import fcntl, os, pty, select, struct, sys, termios, time

tool, moves = sys.argv[1], int(sys.argv[2])
pid, fd = pty.fork()
if pid == 0:
    fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.environ.update(TERM="xterm-256color", LANG="C.UTF-8")
    os.execv(tool, [tool, "--rows", str(moves + 40), "--cols", str(moves + 10)])

def drain(quiet=0.05, limit=3.0):
    """Reads until the program has been silent for `quiet` seconds."""
    data, end = b"", time.time() + limit
    while time.time() < end:
        r, _, _ = select.select([fd], [], [], quiet)
        if not r:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        data += chunk
    return data

def run(keys):
    out = b""
    for k in keys:
        os.write(fd, k)
        out += drain()
    return out

CLEARS = (b"\x1b[2J", b"\x1b[H\x1b[J", b"\x1b[J")
def report(name, keys):
    out = run(keys)
    clears = sum(out.count(c) for c in CLEARS)
    print(f"{name:<34} {len(keys):4d} moves {len(out):7d} bytes {len(out) / len(keys):8.1f} bytes/move, "
          f"{clears} screen clears")

DOWN, UP, RIGHT, END = b"\x1b[B", b"\x1b[A", b"\x1b[C", b"\x1b[F"
drain(0.5, 5.0)  # the first screen
print(f"grid_try on 80 x 25: a window of 56 x 19, 13 rows a page, {moves + 40} rows, {moves + 17} columns")
report("Down and Up inside the page", [DOWN, UP] * (moves // 2))
run([DOWN] * 12)  # to the last row of the page
report("Down that scrolls a row", [DOWN] * moves)
run([END])        # to the last column shown
report("Right that scrolls a column", [RIGHT] * moves)
os.write(fd, b"\x17")  # Ctrl-W
drain(0.2, 3.0)
os.waitpid(pid, 0)
PY

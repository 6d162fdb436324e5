#!/usr/bin/env bash
# Counts the bytes the table editor writes to the terminal for cursor moves:
# runs grid_try, then each of the programming program's table editors
# (editor_try, the extension settings grid in full), on a pseudo-terminal of
# 80 x 25 (TERM xterm-256color), sends the keys one at a time, waits for the
# output of each to end, and prints the bytes per move and how often the
# whole screen was cleared, beside the bytes of the first whole screen.
# Usage: scripts/bench-grid.sh [build-dir] [moves]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build}/bin"
moves="${2:-100}"
for tool in grid_try editor_try; do
  [ -x "$bin/$tool" ] || { echo "missing $bin/$tool: build first" >&2; exit 1; }
done

python3 - "$bin" "$moves" <<'PY'
import fcntl, os, pty, select, struct, sys, termios, time

bin_dir, moves = sys.argv[1], int(sys.argv[2])
DOWN, UP, RIGHT, LEFT, END = b"\x1b[B", b"\x1b[A", b"\x1b[C", b"\x1b[D", b"\x1b[F"
CLEARS = (b"\x1b[2J", b"\x1b[H\x1b[J", b"\x1b[J")

class Session:
    def __init__(self, args):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.environ.update(TERM="xterm-256color", LANG="C.UTF-8")
            os.execv(args[0], args)
        self.first = self.drain(0.5, 5.0)

    def drain(self, quiet=0.05, limit=3.0):
        """Reads until the program has been silent for `quiet` seconds."""
        data, end = b"", time.time() + limit
        while time.time() < end:
            r, _, _ = select.select([self.fd], [], [], quiet)
            if not r:
                break
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            data += chunk
        return data

    def run(self, keys):
        out = b""
        for k in keys:
            os.write(self.fd, k)
            out += self.drain()
        return out

    def report(self, name, keys):
        out = self.run(keys)
        clears = sum(out.count(c) for c in CLEARS)
        print(f"  {name:<32} {len(keys):4d} moves {len(out):7d} bytes {len(out) / len(keys):8.1f} bytes/move, "
              f"{clears} screen clears")

    def end(self, key):
        os.write(self.fd, key)
        self.drain(0.2, 3.0)
        os.waitpid(self.pid, 0)

s = Session([f"{bin_dir}/grid_try", "--rows", str(moves + 40), "--cols", str(moves + 10)])
print(f"grid_try: a window of 56 x 19, 13 rows a page, {moves + 40} rows, {moves + 17} columns; "
      f"first screen {len(s.first)} bytes")
s.report("Down and Up inside the page", [DOWN, UP] * (moves // 2))
s.run([DOWN] * 12)  # to the last row of the page
s.report("Down that scrolls a row", [DOWN] * moves)
s.run([END])        # to the last column shown
s.report("Right that scrolls a column", [RIGHT] * moves)
s.end(b"\x17")      # Ctrl-W

# The extension settings grid: 23 rows, 18 a page; 32 extension columns, 12 shown.
s = Session([f"{bin_dir}/editor_try", "extensions"])
print(f"extension settings (32 extensions): first screen {len(s.first)} bytes")
s.report("Down and Up inside the page", [DOWN, UP] * (moves // 2))
s.report("Right and Left inside the screen", [RIGHT, LEFT] * (moves // 2))
s.run([DOWN] * 17)  # to the last row of the page
s.report("Down that scrolls a row", [DOWN] * 5)
s.run([RIGHT] * 11)  # to the last column shown
s.report("Right that scrolls a column", [RIGHT] * 20)
s.end(b"\x1b")       # Esc: nothing changed, the grid closes at once

# The other editors: moves inside the window (an editor with one editable
# column only moves up and down).
for name, columns in [("timers", False), ("forwarding", True), ("trunks", True), ("directions", True),
                      ("book", True), ("alarms", False)]:
    s = Session([f"{bin_dir}/editor_try", name])
    print(f"{name}: first screen {len(s.first)} bytes")
    s.report("Down and Up inside the page", [DOWN, UP] * (moves // 2))
    if columns:
        s.report("Right and Left inside the screen", [RIGHT, LEFT] * (moves // 2))
    s.end(b"\x1b")
PY

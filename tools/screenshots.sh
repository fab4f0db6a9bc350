#!/usr/bin/env bash
# Takes the README's screenshots from the real game under a private X server:
# docs/start.png, docs/instructions.png, docs/play.png, docs/play-last.png, docs/end.png.
# Usage: tools/screenshots.sh [path/to/orvandel]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="$(realpath "${1:-$root/build/orvandel}")"
tool="$(dirname "$game")/orvandel-levels"
out="$root/docs"
work="$(mktemp -d)"
trap 'kill "${pid:-0}" 2>/dev/null || true; kill "${xvfb:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY="$display" SDL_AUDIODRIVER=dummy
sleep 1

start_game() { # $1: folder to play in
  (cd "$1" && exec "$game") >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 50); do
    xdotool search --name '^Orvandel$' >/dev/null 2>&1 && break
    sleep 0.1
  done
  xdotool search --name '^Orvandel$' windowmove 0 0
  sleep 1
}
click() { xdotool mousemove "$1" "$2"; sleep 0.2; xdotool click 1; sleep 0.4; }
shot() { import -window root "$out/$1"; }

# Window pixels of the level tool's solution of level $2 of file $1: one line per piece, "button x
# y, quarter turns, cut at x y, quarter turns, lay at x y", for the file's maze area and the play
# screen's buttons. The template keeps its turn from one piece to the next, as in the game.
moves() {
  "$tool" solve "$1" "$2" | python3 -c '
import math, re, sys
text = sys.stdin.read()
head = open(sys.argv[1]).read().split()
cx, cy, width = float(head[0]), float(head[1]), float(head[2])
size = int(re.search(r"level \d+, (\d+) x", text).group(1))
s = width / size
buttons = [(-320, -260), (-310, -210), (320, -160), (290, -210), (350, -210), (-360, -160), (-290, -160)]
grids = [(4, 1, [(0, 0), (1, 0), (2, 0), (3, 0)]), (3, 2, [(0, 1), (1, 1), (2, 1), (1, 0)]),
         (2, 2, [(0, 0), (0, 1), (1, 0), (1, 1)]), (2, 3, [(1, 0), (1, 1), (1, 2), (0, 2)]),
         (2, 3, [(0, 0), (0, 1), (0, 2), (1, 2)]), (3, 2, [(1, 0), (2, 0), (0, 1), (1, 1)]),
         (3, 2, [(0, 0), (1, 0), (1, 1), (2, 1)])]
block = (cx, cy - (width * 0.75 + 60))
def pixel(x, y):
    return "%d %d" % (round(x + 400), round(300 - y))
def at(template, angle, centres):
    cols, rows, cells = grids[template]
    lx = sum((c + 0.5 - cols / 2) * s for c, r in cells) / 4
    ly = sum((rows / 2 - r - 0.5) * s for c, r in cells) / 4
    a = math.radians(angle)
    mx = sum(x for x, y in centres) / 4
    my = sum(y for x, y in centres) / 4
    return pixel(mx - (lx * math.cos(a) - ly * math.sin(a)), my - (lx * math.sin(a) + ly * math.cos(a)))
turn = [0] * 7
pattern = r"template (\d) turned (\d+), cut from block slots (.*); turned (\d+), laid on squares (.*)"
for m in re.finditer(pattern, text):
    t, cut, lay = int(m.group(1)) - 1, int(m.group(2)), int(m.group(4))
    slots = [tuple(map(int, x)) for x in re.findall(r"\((\d+),(\d+)\)", m.group(3))]
    squares = [tuple(map(int, x)) for x in re.findall(r"\((\d+),(\d+)\)", m.group(5))]
    slotCentres = [(block[0] + (c + 0.5) * s - 5 * s, block[1] + 2 * s - (r + 0.5) * s) for c, r in slots]
    squareCentres = [(cx - width / 2 + (c + 0.5) * s, cy + width / 2 - (r + 0.5) * s) for c, r in squares]
    print(pixel(*buttons[t]), (cut - turn[t]) // 90 % 4, at(t, cut, slotCentres), (lay - cut) // 90 % 4,
          at(t, lay, squareCentres))
    turn[t] = cut
' "$1"
}
turns() { for _ in $(seq "$1"); do xdotool key z; sleep 0.2; done; }
piece() { # button x y, quarter turns, cut at x y, quarter turns, lay at x y
  click "$1" "$2"; turns "$3"; click "$4" "$5"; turns "$6"; click "$7" "$8"
}
carry() { # the same, but the piece stays in hand over the maze
  click "$1" "$2"; turns "$3"; click "$4" "$5"; turns "$6"; xdotool mousemove "$7" "$8"; sleep 0.5
}

# Start, instructions and the first level with its piece cut and carried over the corridor.
start_game "$root/data"
shot start.png
click 400 300
shot instructions.png
click 400 300
carry $(moves "$root/data/level.txt" 1 | sed -n 1p)
shot play.png
kill "$pid"; wait "$pid" 2>/dev/null || true

# The campaign's last level, six pieces laid and the seventh carried over the maze.
mkdir -p "$work/last"
cp -r "$root/data/img" "$root/data/sounds" "$work/last/"
{ head -n 1 "$root/data/level.txt"; echo 1; echo; tail -n 9 "$root/data/level.txt"; } > "$work/last/level.txt"
start_game "$work/last"
click 400 300; click 400 300
moves "$work/last/level.txt" 1 | sed -n 1,6p > "$work/last/moves"
while read -r line; do piece $line; done < "$work/last/moves"
carry $(moves "$work/last/level.txt" 1 | sed -n 7p)
shot play-last.png
kill "$pid"; wait "$pid" 2>/dev/null || true

# The end screen, after a one-level file solved with two pieces.
mkdir -p "$work/end"
cp -r "$root/data/img" "$root/data/sounds" "$work/end/"
cp "$root/tests/screens/fixtures/two-pieces.txt" "$work/end/level.txt"
start_game "$work/end"
click 400 300; click 400 300
click 80 560; click 280 270; click 320 180
click 80 560; click 440 270; click 480 180
sleep 0.5
shot end.png
echo "screenshots written to $out"

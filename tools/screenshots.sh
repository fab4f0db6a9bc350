#!/usr/bin/env bash
# Takes the README's screenshots from the real game under a private X server:
# docs/start.png, docs/instructions.png, docs/play.png, docs/play-last.png, docs/end.png.
# Usage: tools/screenshots.sh [path/to/orvandel]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="$(realpath "${1:-$root/build/orvandel}")"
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

# Start, instructions and a level in play, with the shipped campaign.
start_game "$root/data"
shot start.png
click 400 300
shot instructions.png
click 400 300
click 80 560      # shape button 1: four in a row
click 256 368     # cut it from the left of the block's top row
xdotool mousemove 392 192; sleep 0.5   # carry it over the corridor
shot play.png
kill "$pid"; wait "$pid" 2>/dev/null || true

# The campaign's last level, six pieces laid and the seventh carried over the maze. The points are
# the moves of the level tool's solution (SolutionReplay::moves) in window pixels.
mkdir -p "$work/last"
cp -r "$root/data/img" "$root/data/sounds" "$work/last/"
{ echo "0 100 240 240"; echo 1; echo; tail -n 9 "$root/data/level.txt"; } > "$work/last/level.txt"
start_game "$work/last"
click 400 300; click 400 300
turns() { for _ in $(seq "$1"); do xdotool key z; sleep 0.2; done; }
piece() { # button x y, quarter turns, cut at x y, quarter turns, lay at x y
  click "$1" "$2"; turns "$3"; click "$4" "$5"; turns "$6"; click "$7" "$8"
}
piece 40 460 1 430 455 3 475 230
piece 690 510 2 490 425 0 430 245
piece 110 460 1 520 425 0 370 275
piece 750 510 1 505 470 1 310 275
piece 690 510 3 415 410 0 325 230
piece 80 560 0 310 425 0 400 185
click 750 510; turns 3; click 400 455; turns 1
xdotool mousemove 475 150; sleep 0.5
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

#!/usr/bin/env bash
# Takes the README's screenshots from the real game under a private X server:
# docs/start.png, docs/instructions.png, docs/play.png, docs/end.png.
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

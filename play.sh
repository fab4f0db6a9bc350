#!/usr/bin/env bash
# Installs what is missing, builds the game and the level tool in build-play/ (a folder of its
# own, so nothing it sets reaches the test build) and starts the game in its data folder.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
build="$root/build-play"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVANDEL_TESTS=OFF -DORVANDEL_BENCH=OFF -DORVANDEL_FUZZ=OFF -DORVANDEL_SANITIZE= >/dev/null
cmake --build "$build" -j"$(nproc)" --target orvandel orvandel-levels
echo "play.sh: the level tool is $build/orvandel-levels"
cd "$root/data"
exec "$build/orvandel" "$@"

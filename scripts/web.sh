#!/usr/bin/env bash
# Builds the browser edition in build-web/ with Debian's emscripten, installing what is missing as
# the other scripts do, and prints the folder that holds the page. --test also runs the tests
# built to WebAssembly under node (test.sh then plays the page in Chromium); --serve [PORT] then
# serves the page on 127.0.0.1 (port 8000 unless given).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-web"
usage="usage: scripts/web.sh [--test | --serve [PORT]]"
case "${1:-}" in
  "" | --test | --serve) ;;
  -h | --help) echo "$usage"; exit 0 ;;
  *) echo "web.sh: unknown option '$1'; $usage" >&2; exit 2 ;;
esac

"$root/scripts/setup.sh" --web
# emscripten's optimizer needs Debian's JavaScript modules, which a node from elsewhere does not
# look for.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
tests=OFF
[ "${1:-}" = --test ] && tests=ON
emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVANDEL_TESTS="$tests" -DORVANDEL_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
echo "web.sh: the page is in $build/page"
case "${1:-}" in
  --test)
    (cd "$build" && ctest -j"$(nproc)" --output-on-failure --timeout 900)
    ;;
  --serve)
    port="${2:-8000}"
    echo "web.sh: serving it at http://127.0.0.1:$port/ (Ctrl+C ends)"
    exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$build/page" "$port"
    ;;
esac

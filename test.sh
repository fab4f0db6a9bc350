#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the browser edition (its tests
# built to WebAssembly, under node), the main build (unit, window and end-to-end tests, the page
# played in headless Chromium beside the desktop game), the Debian package (lintian, the desktop's
# validators, the unpacked package played to its splash screen), then a clang build with
# AddressSanitizer, UndefinedBehaviorSanitizer and the fuzz targets. Each build folder is set up
# with every option it relies on, whatever an earlier command left in its cache.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
jobs="$(nproc)"
"$root/scripts/setup.sh" --test

echo "== browser edition"
"$root/scripts/web.sh" --test

echo "== main build"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVANDEL_TESTS=ON -DORVANDEL_BENCH=ON -DORVANDEL_FUZZ=OFF -DORVANDEL_SANITIZE= -DORVANDEL_WERROR=ON \
  -DORVANDEL_WEB_PAGE="$root/build-web/page" >/dev/null
cmake --build "$root/build" -j"$jobs"
(cd "$root/build" && ctest -j"$jobs" --output-on-failure --timeout 900)

"$root/scripts/package.sh" --test

echo "== sanitizer and fuzz build"
# Without a symbolizer the reports name no functions, and no leak suppression can match them.
# The one beside clang's own binary matches its version.
symbolizer="$(dirname "$(readlink -f "$(command -v clang)")")/llvm-symbolizer"
if [ ! -x "$symbolizer" ]; then
  echo "test.sh: no $symbolizer; run scripts/setup.sh --test" >&2
  exit 1
fi
export ASAN_SYMBOLIZER_PATH="$symbolizer"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-san" -DCMAKE_BUILD_TYPE=Debug \
  -DORVANDEL_TESTS=ON -DORVANDEL_BENCH=OFF -DORVANDEL_FUZZ=ON -DORVANDEL_SANITIZE=address,undefined -DORVANDEL_WERROR=ON >/dev/null
cmake --build "$root/build-san" -j"$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
(cd "$root/build-san" && ctest -j"$jobs" --output-on-failure --timeout 1800)

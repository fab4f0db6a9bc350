#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the main build (unit, window
# and end-to-end tests), then a clang build with AddressSanitizer, UndefinedBehaviorSanitizer and
# the fuzz targets.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
jobs="$(nproc)"
"$root/scripts/setup.sh" --test

echo "== main build"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANDEL_TESTS=ON >/dev/null
cmake --build "$root/build" -j"$jobs"
(cd "$root/build" && ctest -j"$jobs" --output-on-failure --timeout 900)

echo "== sanitizer and fuzz build"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-san" -DCMAKE_BUILD_TYPE=Debug \
  -DORVANDEL_TESTS=ON -DORVANDEL_BENCH=OFF -DORVANDEL_FUZZ=ON -DORVANDEL_SANITIZE=address,undefined >/dev/null
cmake --build "$root/build-san" -j"$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
(cd "$root/build-san" && ctest -j"$jobs" --output-on-failure --timeout 1800)

#!/usr/bin/env bash
# Builds the benchmarks in build-bench/ (Release) and runs every one of them, then prints each
# figure against its goal. The window benchmarks run under Xvfb with Mesa, the instruction count
# under callgrind. Everything a run printed is kept in build-bench/bench-results/.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
build="$root/build-bench"
results="$build/bench-results"
"$root/scripts/setup.sh" --test

echo "== building in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVANDEL_TESTS=ON -DORVANDEL_BENCH=ON >/dev/null
targets=(orvandel bench_animation bench_level_check bench_generate bench_frame bench_still_layer bench_update bench_splash
  bench_startup bench_scaling bench_idle)
known="$(cmake --build "$build" --target help)"
if grep -q bench_sound_start <<<"$known"; then
  targets+=(bench_sound_start)
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >/dev/null
rm -rf "$results"
mkdir -p "$results"
export SDL_AUDIODRIVER=dummy
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24")
b="$build/bench"

# Each run prints its own lines; the ones that start with "figure" make the summary.
run() {
  local name="$1"
  shift
  echo "== $name"
  "$@" 2>&1 | grep -v -e '^Loaded ' -e '^Couldn.t load' | tee "$results/$name.txt"
}

cd "$root/data"
run frame-default "${xvfb[@]}" "$b/bench_frame"
run frame-lp1 "${xvfb[@]}" env LP_NUM_THREADS=1 "$b/bench_frame"
run still-layer-lp1 "${xvfb[@]}" env LP_NUM_THREADS=1 "$b/bench_still_layer"

echo "== update instructions (callgrind, 1000 and 2000 frames)"
count() {
  valgrind --tool=callgrind --toggle-collect='*runFrames*' --callgrind-out-file="$results/callgrind.$1" \
    "$b/bench_update" --frames "$1" >/dev/null 2>&1
  awk '/^totals:/ {print $2}' "$results/callgrind.$1"
}
first="$(count 1000)"
second="$(count 2000)"
{
  echo "instructions: $first for 1000 frames, $second for 2000"
  echo "figure update_instructions $(((second - first) / 1000)) instr/frame -"
  "$b/bench_update"
} | tee "$results/update.txt"

run startup "${xvfb[@]}" "$b/bench_startup" "$build/orvandel" "$b/bench_splash" 15
run idle "${xvfb[@]}" "$b/bench_idle" 3
run idle-start-lp1 "${xvfb[@]}" env LP_NUM_THREADS=1 "$b/bench_idle" 30 start
run idle-play-lp1 "${xvfb[@]}" env LP_NUM_THREADS=1 "$b/bench_idle" 30 play
cd "$root"
run scaling "$b/bench_scaling"
run level-check "$b/bench_level_check" --benchmark_min_time=0.5
awk '/^checkCampaign/ {check = $2; print "figure level_check_bench_ms " $2 " ms < 1000"}
     /^rungsOfTheCampaign/ {rungs = $2}
     END {if (check > 0) printf "figure rungs_to_check_ratio %.2f < 1\n", rungs / check}' "$results/level-check.txt" \
  | tee -a "$results/level-check.txt"
run generate taskset -c 0 "$b/bench_generate" --benchmark_min_time=1
awk '/^eightByEightOfEight / {print "figure generate_8x8_8_pieces_ms " $2 " ms < 1000"}
     /^eightByEightOfEightGraded / {print "figure generate_graded_ms " $2 " ms report"}' "$results/generate.txt" \
  | tee -a "$results/generate.txt"
run animation "$b/bench_animation" --benchmark_min_time=0.2
if [ -x "$b/bench_sound_start" ]; then
  run sound-start "$b/bench_sound_start" --benchmark_min_time=0.2
fi
# The page against the desktop game, when scripts/web.sh has built it.
if [ -f "$root/build-web/page/index.html" ]; then
  run page-vs-desktop /usr/bin/python3 "$root/bench/page_vs_desktop.py" "$root/build-web/page" "$build/orvandel"
  run page-vs-desktop-2-cores taskset -c 0,1 /usr/bin/python3 "$root/bench/page_vs_desktop.py" "$root/build-web/page" \
    "$build/orvandel"
fi

echo
echo "== summary (each figure against its goal)"
cat "$results"/*.txt | awk '
  /^figure / {
    name = $2; value = $3; unit = $4; goal = ""
    for (i = 5; i <= NF; ++i) goal = goal (goal == "" ? "" : " ") $i
    verdict = ""
    if (goal ~ /^<= /) { split(goal, g, " "); verdict = (value + 0 <= g[2] + 0) ? "meets" : "MISSES" }
    else if (goal ~ /^< /) { split(goal, g, " "); verdict = (value + 0 < g[2] + 0) ? "meets" : "MISSES" }
    else if (goal ~ /^~1/) { verdict = (value + 0 >= 0.8 && value + 0 <= 1.2) ? "linear" : "NOT LINEAR" }
    printf "%-28s %12s %-12s %-30s %s\n", name, value, unit, goal, verdict
  }'

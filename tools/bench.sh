#!/usr/bin/env bash
# Runs every benchmark on the release build and prints one table: each goal's figure against the
# goal. The raw results stay in build/release/bench-results/ (Google Benchmark JSON, one file per
# program). Needs Xvfb for the render benchmark and the windowed start.
#   tools/bench.sh            everything (about five minutes)
#   tools/bench.sh --quick    shorter runs (one render round, 0.2 s per case)
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
[ "${1:-}" = "--quick" ] && quick=1

cmake --preset release >/dev/null
benches=(Event Generator Hud Physics Rewind SaveSystem Scene Traffic)
cmake --build --preset release -j "$(nproc)" --target parkline bench_RenderBench \
  $(printf 'bench_%sBench ' "${benches[@]}") >/dev/null
bin=build/release
out=$bin/bench-results
rm -rf "$out"
mkdir -p "$out"

args=(--benchmark_format=console)
[ $quick -eq 1 ] && args+=(--benchmark_min_time=0.2)
for name in "${benches[@]}"; do
  echo "bench_${name}Bench..." >&2
  "$bin/bench/bench_${name}Bench" "${args[@]}" --benchmark_out="$out/$name.json" \
    --benchmark_out_format=json >"$out/$name.txt" 2>&1
done
echo "bench_RenderBench..." >&2
rounds=3
[ $quick -eq 1 ] && rounds=1
PL_RENDER_BENCH_ROUNDS=$rounds xvfb-run -a -s "-screen 0 1280x720x24" \
  "$bin/bench/bench_RenderBench" >"$out/Render.txt" 2>&1

# A whole headless process: lesson 2 driven by the autopilot, start-up and shut-down included.
echo "lesson 2, headless..." >&2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
best=
for _ in 1 2 3; do
  rm -rf "$data/store"
  start=$(date +%s.%N)
  "$bin/app/parkline" --headless --scene Game --mode career --level 1 --autopilot \
    --until SuccessfulParking --data-dir "$data/store" --trace "$data/trace.jsonl" >/dev/null 2>&1
  end=$(date +%s.%N)
  wall=$(echo "$end - $start" | bc -l)
  if [ -z "$best" ] || [ "$(echo "$wall < $best" | bc -l)" = 1 ]; then best=$wall; fi
done
frames=$(grep -m1 '"SuccessfulParking"' "$data/trace.jsonl" | sed 's/^{"frame":\([0-9]*\).*/\1/')
printf '{"wall": %.4f, "frames": %d}\n' "$best" "$frames" >"$out/Lesson.json"

# The windowed start: from exec to the garage's first frame drawn, the Start scene's fixed 0.5 s
# wait included; the process's exit is counted too (an upper bound). One X server for the three
# runs, started beforehand: its own start-up is not the game's.
echo "windowed start..." >&2
Xvfb -displayfd 3 -screen 0 1280x720x24 3>"$data/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$data/display" ] && break; sleep 0.1; done
best=
for _ in 1 2 3; do
  rm -rf "$data/store"
  start=$(date +%s.%N)
  DISPLAY=":$(cat "$data/display")" timeout 60 "$bin/app/parkline" --until Garage \
    --data-dir "$data/store" >/dev/null 2>&1
  end=$(date +%s.%N)
  wall=$(echo "$end - $start" | bc -l)
  if [ -z "$best" ] || [ "$(echo "$wall < $best" | bc -l)" = 1 ]; then best=$wall; fi
done
kill "$xvfb"
printf '{"wall": %.4f}\n' "$best" >"$out/Start.json"

python3 tools/bench-table.py "$out"

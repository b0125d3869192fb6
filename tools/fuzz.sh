#!/usr/bin/env bash
# Runs the libFuzzer targets for a while each, seeded from the shipped content and fuzz/corpus.
# They come from the sanitizer build (the asan preset: clang, ASan, UBSan, libFuzzer coverage),
# the same build whose test suite CI runs. New inputs that reach new code stay in
# build/asan/fuzz-work; a crash is
# written into fuzz/corpus/NAME/, where the ordinary test suite replays it from then on.
#   tools/fuzz.sh [SECONDS_PER_TARGET=60] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(SceneLoader RemoteSettings TargetTime ScriptedInput Picture StoreValues)

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}") >/dev/null

declare -A seeds=([SceneLoader]="content/scenes content/templates" [ScriptedInput]="tests/replays")
export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# One target's run; a finding fails it.
fuzz_one() {
  local t=$1 work=build/asan/fuzz-work/$1
  mkdir -p "$work" "fuzz/corpus/$t"
  # shellcheck disable=SC2086
  if build/asan/fuzz/fuzz_$t -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="fuzz/corpus/$t/finding-" -print_final_stats=1 \
      "$work" "fuzz/corpus/$t" ${seeds[$t]:-} > "build/asan/fuzz-work/$t.log" 2>&1; then
    echo "$t: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "build/asan/fuzz-work/$t.log" | grep -o '[0-9]*$') runs, no finding"
  else
    echo "$t: FINDING (see build/asan/fuzz-work/$t.log and fuzz/corpus/$t/finding-*)"
    return 1
  fi
}

# The targets run side by side, as many at once as there are cores (each is one process).
cores=$(nproc)
status=0
running=0
for t in "${targets[@]}"; do
  if ((running >= cores)); then
    wait -n || status=1
    running=$((running - 1))
  fi
  fuzz_one "$t" &
  running=$((running + 1))
done
while ((running > 0)); do
  wait -n || status=1
  running=$((running - 1))
done
exit $status

#!/usr/bin/env bash
# A random-input monkey for N minutes of game time, headless: taps anywhere, keys, drags and
# pedal values, from the start-up through the garage, the lesson list, the drive and its
# results, again and again (a run that quits is started anew). Prints the game time covered,
# the runs, the crashes and the resident memory at the start and end of the longest run and
# its peak. Exit 1 on any crash.
#   tools/soak.sh [MINUTES=5] [SEED=1] [BINARY]
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-5}
seed=${2:-1}
bin=${3:-build/dev/app/parkline}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
RANDOM=$seed

# One script of random actions, two a second, for `seconds` of game time.
monkey() {
  local seconds=$1 t=0 keys=(Up Down Left Right Space Escape Return W A S D) axes=(Throttle Brake Steer)
  echo "["
  while [ "$t" -lt $((seconds * 2)) ]; do
    local at
    at=$(printf '%d.%d' $((t / 2)) $(((t % 2) * 5)))
    [ "$t" -gt 0 ] && echo ","
    case $((RANDOM % 10)) in
      0|1) # where the menus and dialogs keep their buttons
         local spots=("1060 615" "640 400" "640 500" "500 450" "780 450" "1150 60" "160 600" "640 640")
         local spot=(${spots[RANDOM % ${#spots[@]}]})
         printf '{"time": %s, "kind": "click", "position": [%d, %d]}' "$at" \
           $((spot[0] + RANDOM % 41 - 20)) $((spot[1] + RANDOM % 41 - 20)) ;;
      2|3|4|5) printf '{"time": %s, "kind": "click", "position": [%d, %d]}' "$at" $((RANDOM % 1280)) $((RANDOM % 720)) ;;
      6) printf '{"time": %s, "kind": "keyPress", "key": "%s"}' "$at" "${keys[RANDOM % ${#keys[@]}]}" ;;
      7) printf '{"time": %s, "kind": "drag", "from": [%d, %d], "to": [%d, %d], "frames": %d}' "$at" \
           $((RANDOM % 1280)) $((RANDOM % 720)) $((RANDOM % 1280)) $((RANDOM % 720)) $((RANDOM % 20 + 2)) ;;
      *) local axis=${axes[RANDOM % 3]} lo=0
         [ "$axis" = Steer ] && lo=-100
         printf '{"time": %s, "kind": "axis", "name": "%s", "value": %s}' "$at" "$axis" \
           "$(awk -v v=$((lo + RANDOM % (101 - lo))) 'BEGIN{printf "%.2f", v/100}')" ;;
    esac
    t=$((t + 1))
  done
  echo "]"
}

left=$((minutes * 60))
runs=0 crashes=0 covered=0 peak=0 startKb=0 endKb=0 longest=0
while [ "$left" -gt 0 ]; do
  runs=$((runs + 1))
  rm -rf "$tmp/data" && mkdir -p "$tmp/data"
  monkey "$left" > "$tmp/monkey.json"
  "$bin" --headless --seconds "$left" --input "$tmp/monkey.json" --data-dir "$tmp/data" \
    --trace "$tmp/trace.jsonl" > "$tmp/out.log" 2>&1 &
  pid=$!
  first=0 last=0 high=0 samples=0
  while kill -0 "$pid" 2>/dev/null; do
    kb=$(awk '/^VmRSS:/{print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
    if [ -n "$kb" ] && [ "$kb" -gt 0 ]; then
      samples=$((samples + 1))
      # The start is taken a second in, once the first scene has loaded.
      [ "$samples" = 5 ] && first=$kb
      last=$kb
      [ "$kb" -gt "$high" ] && high=$kb
    fi
    sleep 0.2
  done
  code=0
  wait "$pid" || code=$?
  played=$(grep '"kind":"run"' "$tmp/trace.jsonl" 2>/dev/null | grep -o '"time":[0-9.]*' | head -1 | cut -d: -f2 || true)
  played=${played%.*}
  played=${played:-0}
  [ "$played" -lt 1 ] && played=1
  if [ "$code" -ne 0 ]; then
    crashes=$((crashes + 1))
    echo "run $runs: exit $code after ${played}s of game time; last lines:"
    tail -n 5 "$tmp/out.log"
    cp "$tmp/monkey.json" "soak-crash-$seed-$runs.json"
  fi
  covered=$((covered + played))
  left=$((left - played))
  [ "$high" -gt "$peak" ] && peak=$high
  if [ "$played" -gt "$longest" ]; then longest=$played startKb=$first endKb=$last; fi
done
scenes=$(grep -o '"kind":"scene","name":"[A-Za-z]*"' "$tmp/trace.jsonl" 2>/dev/null | sed 's/.*"name"://' | sort | uniq -c | tr -s ' ' | tr '\n' ';' || true)
echo "soak: ${covered}s of game time in $runs runs, $crashes crashes; memory ${startKb} kB at the start and ${endKb} kB at the end of the longest run, peak ${peak} kB; last run's scene loads: ${scenes}"
[ "$crashes" -eq 0 ]

#!/usr/bin/env bash
# Replays each recorded lesson drive in tests/replays twice, headless, and compares the end
# state's hash with the one stored beside the recording. --update stores the hashes anew
# (after a change that is meant to alter how a drive ends). Exit 1 on any difference.
#   tools/replays.sh [--update] [BINARY]
set -euo pipefail
cd "$(dirname "$0")/.."
update=0
if [ "${1:-}" = "--update" ]; then update=1; shift; fi
bin=${1:-build/dev/app/parkline}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

hash_of() {  # recording level run
  rm -rf "$tmp/$3" && mkdir -p "$tmp/$3"
  "$bin" --headless --scene Game --mode career --level "$2" --input "$1" --seconds 12 \
    --data-dir "$tmp/$3" --hash 2>/dev/null | sed -n 's/^hash //p'
}

failed=0
pids=()
for recording in tests/replays/lesson*.json; do
  n=$(basename "$recording" .json)
  level=$(( ${n#lesson} - 1 ))
  ( first=$(hash_of "$recording" "$level" "$n-a"); second=$(hash_of "$recording" "$level" "$n-b")
    stored=$(cat "tests/replays/$n.hash" 2>/dev/null || true)
    if [ "$update" = 1 ] && [ "$first" = "$second" ]; then
      echo "$first" > "tests/replays/$n.hash"; echo "$n: stored $first"; exit 0
    fi
    if [ -n "$first" ] && [ "$first" = "$second" ] && [ "$first" = "$stored" ]; then
      echo "$n: $first (twice, as stored)"
    else
      echo "$n: FAILED: runs gave '$first' and '$second', stored '$stored'"; exit 1
    fi ) &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit $failed

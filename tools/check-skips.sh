#!/usr/bin/env bash
# Under CI a skipped test is a failure: a test that cannot run here proves nothing. Only the
# tests in .ci/skips-allowed (one name or shell pattern a line: tests that need a device a CI
# machine may lack, such as an audio output or a display with vsync) may skip.
#   tools/check-skips.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
log="$1/Testing/Temporary/LastTest.log"
[ -f "$log" ] || { echo "check-skips: no $log (run ctest first)"; exit 1; }
allowed=()
while IFS= read -r line; do
  [[ -z "$line" || "$line" == \#* ]] || allowed+=("$line")
done < .ci/skips-allowed
status=0
# Each test's record starts with "N/M Test: NAME"; a skip says why it was not a pass.
while IFS= read -r name; do
  ok=0
  for pattern in "${allowed[@]}"; do
    # shellcheck disable=SC2053
    [[ "$name" == $pattern ]] && ok=1
  done
  if [ "$ok" = 1 ]; then
    echo "check-skips: $name skipped (allowed: needs a device this machine lacks)"
  else
    echo "check-skips: $name was skipped, and skipping is not allowed for it"
    status=1
  fi
done < <(awk '/^[0-9]+\/[0-9]+ Test: /{name=$3} /^Skip regular expression found|^Test (Skipped|Not Run|Disabled)/{print name}' "$log")
exit $status

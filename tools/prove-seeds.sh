#!/bin/sh
# Proves many generated lessons: for every vehicle and difficulty, SEEDS seeds (default 200)
# are generated, validated and driven by the autopilot, JOBS proofs at a time (default: one
# per processor); prints the proven rate per vehicle and difficulty, the time per proof and
# every failure. Exit 1 below 95 % proven.
#   tools/prove-seeds.sh [PARKLINE] [SEEDS] [JOBS]
set -u
bin=${1:-build/dev/app/parkline}
seeds=${2:-200}
jobs=${3:-$(nproc)}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

for vehicle in 0 1 2 3; do
  for difficulty in 1 2 3 4 5; do
    seed=1
    while [ "$seed" -le "$seeds" ]; do
      echo "$vehicle $difficulty $seed"
      seed=$((seed + 1))
    done
  done
done >"$dir/requests"

# One line per proof: "OK|FAILED vehicle difficulty seed: what --prove printed".
# shellcheck disable=SC2016
xargs -P "$jobs" -L 1 sh -c '
  file="$1/v$2d$3s$4.json"
  "$0" --generate "$4" --vehicle "$2" --difficulty "$3" --out "$file" >/dev/null 2>&1
  if line=$("$0" --prove "$file" --vehicle "$2" 2>/dev/null); then
    echo "OK $2 $3 $4: $line"
  else
    echo "FAILED $2 $3 $4: $line"
  fi
  rm -f "$file"' "$bin" "$dir" <"$dir/requests" >"$dir/results" 2>&1 ||
  xargs_failed=1

total=0
proven=0
for vehicle in 0 1 2 3; do
  for difficulty in 1 2 3 4 5; do
    ok=$(grep -c "^OK $vehicle $difficulty " "$dir/results")
    total=$((total + seeds))
    proven=$((proven + ok))
    echo "vehicle $vehicle difficulty $difficulty: $ok of $seeds proven"
  done
done
grep "^FAILED" "$dir/results" | sort -k2n -k3n -k4n | sed 's/^FAILED \([0-9]*\) \([0-9]*\) \([0-9]*\):/FAILED seed \3 vehicle \1 difficulty \2:/'
echo "proven $proven of $total ($((proven * 100 / total)) %)"
sed -n 's/^OK.*proof took \([0-9.]*\) s.*/\1/p' "$dir/results" | sort -n |
  awk '{ t[NR] = $1 } END { if (NR) printf "proof time: median %.3f s, worst %.3f s\n", t[int((NR + 1) / 2)], t[NR] }'
[ -z "${xargs_failed:-}" ] && [ $((proven * 100)) -ge $((total * 95)) ]

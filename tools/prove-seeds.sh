#!/bin/sh
# Proves many generated lessons: for every vehicle and difficulty, SEEDS seeds (default 200)
# are generated, validated and driven by the autopilot; prints the proven rate, the time per
# proof and every failure. Usage: tools/prove-seeds.sh [PARKLINE] [SEEDS]
set -u
bin=${1:-build/dev/app/parkline}
seeds=${2:-200}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
total=0
proven=0
for vehicle in 0 1 2 3; do
  for difficulty in 1 2 3 4 5; do
    ok=0
    seed=1
    while [ "$seed" -le "$seeds" ]; do
      file="$dir/v${vehicle}d${difficulty}s${seed}.json"
      "$bin" --generate "$seed" --vehicle "$vehicle" --difficulty "$difficulty" --out "$file"
      if line=$("$bin" --prove "$file" --vehicle "$vehicle" 2>/dev/null); then
        ok=$((ok + 1))
        echo "$line" >>"$dir/times"
      else
        echo "FAILED seed $seed vehicle $vehicle difficulty $difficulty: $line"
      fi
      seed=$((seed + 1))
    done
    total=$((total + seeds))
    proven=$((proven + ok))
    echo "vehicle $vehicle difficulty $difficulty: $ok of $seeds proven"
  done
done
echo "proven $proven of $total ($((proven * 100 / total)) %)"
if [ -s "$dir/times" ]; then
  sed -n 's/.*proof took \([0-9.]*\) s.*/\1/p' "$dir/times" | sort -n |
    awk '{ t[NR] = $1 } END { printf "proof time: median %.3f s, worst %.3f s\n", t[int((NR + 1) / 2)], t[NR] }'
fi
[ $((proven * 100)) -ge $((total * 95)) ]

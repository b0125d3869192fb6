#!/usr/bin/env bash
# Makes a short animated GIF of the game from the frames it draws:
#
#   tools/gif.sh OUT.gif [parkline options...]
#   tools/gif.sh docs/screenshots/lesson1.gif --scene Game --mode career --level 0 --autopilot --seconds 14
#
# The game runs in a window under Xvfb at 640x360 and writes every 5th frame (12 per second
# of game time); ImageMagick joins them. PARKLINE_BIN picks another binary.
set -euo pipefail

if [ $# -lt 1 ] || [[ "$1" == -* ]]; then
  echo "usage: $0 OUT.gif [parkline options...]" >&2
  exit 2
fi
out=$1
shift
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${PARKLINE_BIN:-$root/build/dev/app/parkline}
every=${EVERY:-5}
frames=$(mktemp -d)
data=$(mktemp -d)
trap 'rm -rf "$frames" "$data"' EXIT

xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --width 640 --height 360 --data-dir "$data" \
  --capture "$frames" --capture-every "$every" "$@" > /dev/null 2>&1 || true
count=$(find "$frames" -name 'frame-*.png' | wc -l)
if [ "$count" -eq 0 ]; then
  echo "$0: the game wrote no frames" >&2
  exit 1
fi
# 100/12 hundredths of a second per picture: game time plays at its own speed.
delay=$(( 100 * every / 60 ))
convert -delay "$delay" -loop 0 "$frames"/frame-*.png -resize 480x270 -fuzz 3% -colors 64 \
  -layers OptimizeTransparency "$out"
echo "$out: $count frames"

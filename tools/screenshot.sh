#!/usr/bin/env bash
# Runs the game in a real window under Xvfb and writes its last frame as PNG.
#
#   tools/screenshot.sh OUT.png [parkline options...]
#   tools/screenshot.sh shot.png --scene tests/scenes/RenderShowcase.json --frames 30
#
# Without --frames the game draws 60 frames. PARKLINE_BIN picks another binary (default
# build/dev/app/parkline); SCREEN sets the virtual screen (default 1280x720x24).
set -euo pipefail

if [ $# -lt 1 ] || [[ "$1" == -* ]]; then
  echo "usage: $0 OUT.png [parkline options...]" >&2
  exit 2
fi
out=$1
shift

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${PARKLINE_BIN:-$root/build/dev/app/parkline}
screen=${SCREEN:-1280x720x24}
if [ ! -x "$bin" ]; then
  echo "$0: no game binary at $bin (build first, or set PARKLINE_BIN)" >&2
  exit 2
fi
if ! command -v xvfb-run > /dev/null; then
  echo "$0: xvfb-run is missing (tools/setup.sh installs xvfb)" >&2
  exit 2
fi

args=("$@")
has_frames=0
for a in "${args[@]}"; do
  [ "$a" = "--frames" ] && has_frames=1
done
[ $has_frames -eq 1 ] || args+=(--frames 60)

rm -f "$out"
# llvmpipe reads the back buffer for the picture; vsync is pointless on a virtual screen.
vblank_mode=0 xvfb-run -a -s "-screen 0 $screen" "$bin" --screenshot "$out" "${args[@]}"
if [ ! -s "$out" ]; then
  echo "$0: the game ran but wrote no picture to $out" >&2
  exit 1
fi
echo "$out"

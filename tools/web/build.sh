#!/usr/bin/env bash
# The browser build in one command: the toolchain and the libraries (tools/web/deps.sh, cached
# after the first run), then the game with the `web` preset into build/web/ (our page,
# parkline.js, parkline.wasm and parkline.data).
#   tools/web/build.sh            build
#   tools/web/build.sh --serve    build, then serve it on http://127.0.0.1:8080/
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/web/env.sh

serve=0
[ "${1:-}" = "--serve" ] && serve=1

tools/web/deps.sh
start=$SECONDS
cmake --preset web > /dev/null
cmake --build --preset web -j "${JOBS:-4}"
echo "== game built in $((SECONDS - start)) s: build/web/"
ls -l build/web/parkline.wasm build/web/parkline.data | awk '{print "   " $5 " bytes  " $9}'
[ $serve -eq 1 ] && exec /usr/bin/python3 tools/web/serve.py --dir build/web
exit 0

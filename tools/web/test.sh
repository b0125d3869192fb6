#!/usr/bin/env bash
# The browser build and its test in headless Chromium, against the native dev build:
# tools/web/build.sh, then tools/web/browser-test.py. Arguments go to the test (--out DIR keeps
# its screenshots, --bench times the drive in both builds).
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/web/build.sh
[ -x build/dev/app/parkline ] || { cmake --preset dev > /dev/null && cmake --build --preset dev -j "${JOBS:-4}"; }
# Debian's Python: python3-websocket is installed for it.
exec /usr/bin/python3 tools/web/browser-test.py "$@"

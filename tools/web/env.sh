# Shared settings of the browser build's scripts (sourced, not run).
# Where the web libraries are kept between builds, outside the tree so a fresh clone reuses them.
export PARKLINE_WEB_CACHE=${PARKLINE_WEB_CACHE:-$HOME/.cache/parkline}
export PARKLINE_WEB_PREFIX=${PARKLINE_WEB_PREFIX:-$PARKLINE_WEB_CACHE/web-prefix}
# Debian's emcc finds its JavaScript helpers (acorn, ...) only on Debian's node path.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# The prefix counts as complete when the last library it builds is there.
parkline_web_prefix_ready() { [ -e "$PARKLINE_WEB_PREFIX/lib/libsqlite3.a" ]; }

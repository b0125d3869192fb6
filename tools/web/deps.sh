#!/usr/bin/env bash
# The browser build's toolchain and libraries. Installs Debian's emscripten (and the Chromium the
# browser test drives), then builds SDL2, SDL2_image, Bullet, FreeType, HarfBuzz and SQLite from
# Debian's own source packages with emcc into a cached prefix. A library already in the prefix
# is not built again, so a second run takes seconds.
#   tools/web/deps.sh [LIBRARY...]   (all by default; prints the prefix on its last line)
# The prefix is $PARKLINE_WEB_PREFIX, by default ~/.cache/parkline/web-prefix.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/env.sh"

jobs=${JOBS:-4}
prefix=$PARKLINE_WEB_PREFIX
src=$PARKLINE_WEB_CACHE/src
mkdir -p "$prefix" "$src"

# --- toolchain ---------------------------------------------------------------------------
need=()
for p in emscripten chromium python3-websocket dpkg-dev fonts-dejavu-core; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  apt=(apt-get)
  [ "$(id -u)" -eq 0 ] || apt=(sudo apt-get)
  echo "== installing ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${apt[@]}" update -qq
  "${apt[@]}" install -y -qq --no-install-recommends "${need[@]}"
fi

# Debian's sources come from the same suites as its binaries.
sources_list=/etc/apt/sources.list.d/parkline-src.sources
have_src() { apt-get source --print-uris -qq "$1" > /dev/null 2>&1; }
if ! have_src libsdl2; then
  echo "== adding deb-src for the Debian suites"
  entry="Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
  if [ "$(id -u)" -eq 0 ]; then echo "$entry" > "$sources_list"; else echo "$entry" | sudo tee "$sources_list" > /dev/null; fi
  if [ "$(id -u)" -eq 0 ]; then apt-get update -qq; else sudo apt-get update -qq; fi
fi

# Unpacks Debian's source of package $1 under $src and prints its directory.
fetch() {
  local pkg=$1 dir
  dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$2" | head -1)
  if [ -z "$dir" ]; then
    (cd "$src" && apt-get source -qq "$pkg" > /dev/null 2>&1)
    dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$2" | head -1)
  fi
  [ -n "$dir" ] || { echo "no source for $pkg" >&2; exit 1; }
  echo "$dir"
}

# Builds a CMake project from $1 into the prefix with the options that follow.
cmake_lib() {
  local dir=$1
  shift
  rm -rf "$dir/_web"
  emcmake cmake -S "$dir" -B "$dir/_web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" > "$dir/_web.log" 2>&1 ||
    { tail -30 "$dir/_web.log"; exit 1; }
  cmake --build "$dir/_web" -j "$jobs" >> "$dir/_web.log" 2>&1 || { tail -30 "$dir/_web.log"; exit 1; }
  cmake --install "$dir/_web" >> "$dir/_web.log" 2>&1 || { tail -30 "$dir/_web.log"; exit 1; }
}

built() { [ -e "$prefix/$1" ]; }
timed() {
  local name=$1 start=$SECONDS
  shift
  echo "== $name"
  "$@"
  echo "   $name: $((SECONDS - start)) s"
}

build_sdl2() {
  cmake_lib "$(fetch libsdl2 'libsdl2-2*')" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF \
    -DSDL_PTHREADS=OFF -DSDL_TEST=OFF
}
build_sdl2_image() {
  cmake_lib "$(fetch libsdl2-image 'libsdl2-image-2*')" -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_INSTALL=ON
}
build_bullet() {
  cmake_lib "$(fetch bullet 'bullet-3*')" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DUSE_GLUT=OFF \
    -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF
}
build_freetype() {
  cmake_lib "$(fetch freetype 'freetype-2*')" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON
}
build_harfbuzz() {
  cmake_lib "$(fetch harfbuzz 'harfbuzz-*')" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF \
    -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_UTILS=OFF
}
build_sqlite() {
  local dir
  dir=$(fetch sqlite3 'sqlite3-3*')
  # Debian's source is the full tree: the host compiler makes the amalgamation, emcc builds it.
  if [ ! -e "$dir/_host/sqlite3.c" ]; then
    mkdir -p "$dir/_host"
    (cd "$dir/_host" && ../configure > ../_host.log 2>&1 && make sqlite3.c >> ../_host.log 2>&1) ||
      { tail -30 "$dir/_host.log"; exit 1; }
  fi
  mkdir -p "$prefix/include" "$prefix/lib"
  emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -c "$dir/_host/sqlite3.c" \
    -o "$dir/_host/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$dir/_host/sqlite3.o"
  cp "$dir/_host/sqlite3.h" "$dir/_host/sqlite3ext.h" "$prefix/include/"
}

# One library at a time each: a second run beside this one waits for it instead of building
# the same library into the same folder.
library() {
  local name=$1 marker=$2 fn=$3 fd
  exec {fd}> "$prefix/.$name.lock"
  flock "$fd"
  built "$marker" || timed "$name" "$fn"
  exec {fd}>&-
}

# All of them by default; or only those named (tools/web/deps.sh freetype harfbuzz).
only=("$@")
for entry in SDL2:lib/libSDL2.a:build_sdl2 SDL2_image:lib/libSDL2_image.a:build_sdl2_image \
  Bullet:lib/libBulletDynamics.a:build_bullet FreeType:lib/libfreetype.a:build_freetype \
  HarfBuzz:lib/libharfbuzz.a:build_harfbuzz SQLite:lib/libsqlite3.a:build_sqlite; do
  IFS=: read -r name marker fn <<< "$entry"
  if [ ${#only[@]} -eq 0 ] || [[ " ${only[*]} " == *" $name "* ]]; then
    library "$name" "$marker" "$fn"
  fi
done
echo "$prefix"

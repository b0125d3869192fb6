#!/usr/bin/env bash
# Installs the Debian packages Parkline builds, tests and runs with, when any is missing.
# Idempotent and silent when everything is already there. Uses apt-get as root, sudo otherwise.
set -euo pipefail

packages=(
  g++ pkg-config cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libgles-dev libegl-dev libsdl2-image-dev fonts-dejavu-core
  libfontconfig-dev libfreetype-dev libharfbuzz-dev libbullet-dev libopenal-dev libglm-dev
  nlohmann-json3-dev libsqlite3-dev sqlite3 libcurl4-openssl-dev libspdlog-dev libcli11-dev libcpp-httplib-dev xvfb imagemagick
  clang-format clang-tidy ccache lld
  clang-14 libclang-rt-14-dev openssl
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  apt=(apt-get)
else
  apt=(sudo apt-get)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"

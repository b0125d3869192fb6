#!/usr/bin/env bash
# Builds the .deb and checks it in a clean Debian 12 root: debootstrap a minimal bookworm,
# install the package with apt (which brings its dependencies), then start the game headless
# in the garage and drive lesson 1 with the autopilot. Needs root and Debian's archive.
#   tools/check-deb.sh [BUILD_DIR]     (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
root=$(mktemp -d)
cleanup() { umount "$root/proc" 2>/dev/null || true; rm -rf "$root"; }
trap cleanup EXIT

command -v debootstrap > /dev/null || apt-get install -y -qq debootstrap dpkg-dev
(cd "$build" && cpack -G DEB > /dev/null)
deb=$(ls -t "$build"/parkline_*_amd64.deb | head -1)
echo "== $deb in a clean bookworm root"
debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian > /dev/null
cp "$deb" "$root/tmp/parkline.deb"
cp /etc/resolv.conf "$root/etc/"
mount -t proc proc "$root/proc"
chroot "$root" bash -euc '
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq /tmp/parkline.deb > /dev/null
  cd /tmp
  parkline --version
  parkline --headless --scene Garage --frames 30 --data-dir /tmp/a > /dev/null
  parkline --headless --scene Game --mode career --level 0 --autopilot \
    --until SuccessfulParking --seconds 120 --data-dir /tmp/b > /dev/null
  echo "installed, started and drove lesson 1"'

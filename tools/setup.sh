#!/usr/bin/env bash
# Installs every Debian package the game, its tests and its benchmarks need. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build lld ccache clang-format
  libsdl2-dev libsdl2-ttf-dev libepoxy-dev libglm-dev
  libbullet-dev librecast-dev
  libopenal-dev libsndfile1-dev libasound2-dev
  libfribidi-dev nlohmann-json3-dev libsqlite3-dev sqlite3 libcurl4-openssl-dev
  libfontconfig-dev libpng-dev python3
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri libglx-mesa0 mesa-utils-bin
  fonts-dejavu-core fonts-noto-core fonts-noto-cjk
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
echo "setup: all packages present"

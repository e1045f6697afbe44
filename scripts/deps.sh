#!/usr/bin/env bash
# Installs, from Debian's packages, everything the game, its tools and its tests need.
set -euo pipefail
packages=(
  build-essential cmake pkg-config clang libclang-rt-14-dev clang-format clang-tidy
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libasound2-dev
  libsqlite3-dev libcurl4-openssl-dev libpugixml-dev libzip-dev android-liblog-dev libssl-dev openssl
  libcairo2-dev libpango1.0-dev libmp3lame-dev libjpeg-dev zlib1g-dev libimagequant-dev libdeflate-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  openjdk-17-jdk-headless
  fonts-dejavu-core fonts-noto-core fonts-noto-cjk
  xvfb xauth xdotool x11-utils libx11-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

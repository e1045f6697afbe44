#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it in a window.
# Without a display it plays the built-in demo headless and writes screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target pinwheel
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec ./build/pinwheel "$@"
fi
out="${TMPDIR:-/tmp}/pinwheel-demo"
mkdir -p "$out"
echo "No display found: playing the built-in demo headless."
./build/pinwheel --headless --demo --screenshot-dir "$out" "$@"
echo "Screenshots are in $out"

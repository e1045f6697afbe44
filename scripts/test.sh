#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# PRESET=sanitize runs the same tests under AddressSanitizer and UBSan; PRESET=tsan runs the
# tests whose code crosses threads (label "threads") under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
preset="${PRESET:-default}"
jobs="$(nproc)"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"

#!/usr/bin/env bash
# The page's tests in Debian's Chromium, headless: builds the page (and the
# desktop game, whose demo screenshots the page's are held against), installs
# the pinned playwright-core from tests/web/package-lock.json, runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web-build.sh
cmake --build --preset default -j "${JOBS:-$(nproc)}" --target pinwheel
(cd tests/web && npm ci --no-audit --no-fund --silent)
node --test --test-timeout=600000 tests/web/

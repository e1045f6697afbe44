#!/usr/bin/env bash
# Builds the game's page into build-web/web: the libraries (scripts/web-deps.sh,
# once), the content (the desktop build's generator), the page, and a gzip
# copy of each file beside it for the server to send to browsers that take it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/web-deps.sh
jobs=${JOBS:-$(nproc)}
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target assets
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
for f in build-web/web/*; do
  case $f in *.gz) continue ;; esac
  [[ -f $f.gz && $f.gz -nt $f ]] || gzip -9 -k -f -n "$f"
done

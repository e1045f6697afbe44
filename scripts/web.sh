#!/usr/bin/env bash
# Builds the game's page and serves it on this machine; open the printed
# address in a browser. PORT picks the port (default 8080, 0 for any free one).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web-build.sh
echo "Serving the game (Ctrl-C stops):"
exec python3 platform/web/serve.py build-web/web "${PORT:-8080}"

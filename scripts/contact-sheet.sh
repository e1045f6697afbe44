#!/usr/bin/env bash
# Makes the README's contact sheet (docs/demo-contact-sheet.jpg) from the
# screenshots of the built-in demo: rerun it after pictures change.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default -j 6 --target pinwheel contact_sheet
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
./build/pinwheel --headless --demo --draw-only-screenshots --screenshot-dir "$shots" >/dev/null
mkdir -p docs
# Loading, title, car selection, soap, dressed car, drive-off.
./build/contact_sheet docs/demo-contact-sheet.jpg 3 340 \
  "$shots/01-loading-screen.png" "$shots/02-title-screen.png" "$shots/04-car-selection.png" \
  "$shots/09-soaped.png" "$shots/12-decorated.png" "$shots/13-drive-off.png"
echo "wrote docs/demo-contact-sheet.jpg ($(stat -c %s docs/demo-contact-sheet.jpg) bytes)"

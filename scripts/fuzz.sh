#!/usr/bin/env bash
# Fuzzes the property-list reader and the particle settings read from it with
# clang's libFuzzer (the main build uses gcc, so this compiles on its own).
# Seeds: tools/fuzz/corpus, the test fixtures and the built game's own .plist
# files. FUZZ_SECONDS sets the run time (default 20), FUZZ_DIR the work folder.
# A crash leaves crash-<hash> in the work folder and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-20}"
work="${FUZZ_DIR:-${TMPDIR:-/tmp}/pinwheel-fuzz}"
mkdir -p "$work/corpus" "$work/seeds"

clang++ -std=c++17 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I. $(pkg-config --cflags pugixml) \
  tools/fuzz/plist_fuzz.cpp engine/particles/Plist.cpp engine/particles/ParticleConfig.cpp \
  engine/core/Log.cpp \
  $(pkg-config --libs pugixml) -lz -o "$work/plist_fuzz"

cp tools/fuzz/corpus/*.plist tests/data/particles/*.plist "$work/seeds/"
for dir in build/assets "${PINWHEEL_ASSET_DIR:-}"; do
  [[ -n "$dir" && -d "$dir" ]] || continue
  find "$dir" -name '*.plist' -exec cp {} "$work/seeds/" \;
done

cd "$work"
./plist_fuzz -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -dict="$OLDPWD/tools/fuzz/plist.dict" -print_final_stats=1 corpus seeds

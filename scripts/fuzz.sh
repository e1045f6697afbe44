#!/usr/bin/env bash
# Fuzzes every target of tools/fuzz with clang's libFuzzer: builds the "fuzz" preset
# (build-fuzz) and runs each target it made, sharing FUZZ_SECONDS (default 20) between them.
# FUZZ_DIR sets the work folder. A crash leaves crash-<hash> in the target's work folder
# and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
seconds="${FUZZ_SECONDS:-20}"
work="${FUZZ_DIR:-${TMPDIR:-/tmp}/pinwheel-fuzz}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_JOBS:-$(nproc)}"

shopt -s nullglob
targets=(build-fuzz/fuzz/*.seeds)
if ((${#targets[@]} == 0)); then
  echo "fuzz: no targets in build-fuzz/fuzz" >&2
  exit 1
fi
each=$((seconds / ${#targets[@]}))
((each > 0)) || each=1

for list in "${targets[@]}"; do
  name="$(basename "$list" .seeds)"
  dir="$work/$name"
  mkdir -p "$dir/corpus" "$dir/seeds"
  options=()
  while read -r kind value; do
    case "$kind" in
      seed) for f in $value; do cp "$f" "$dir/seeds/"; done ;;
      dict) options+=("-dict=$value") ;;
    esac
  done < "$list"
  echo "fuzz: $name for $each s"
  (cd "$dir" && "$root/build-fuzz/fuzz/$name" -max_total_time="$each" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 "${options[@]}" corpus seeds)
done

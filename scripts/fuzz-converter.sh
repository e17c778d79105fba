#!/usr/bin/env bash
# Fuzzes the converter's read-and-convert path with libFuzzer for a bounded time (not part of CI).
#   scripts/fuzz-converter.sh [SECONDS]   (default 300)
# Builds the converter alone with clang-14, ASan+UBSan and the fuzz target into build-fuzz/, seeds the
# corpus with small generated TIFFs of every layout and runs on both cores; crashes land in
# build-fuzz/fuzz-artifacts/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-300}
build=${VELMORA_FUZZ_DIR:-$root/build-fuzz}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DVELMORA_CONVERTER_ONLY=ON -DVELMORA_SANITIZE=ON -DVELMORA_CONVERTER_FUZZ=ON -DVELMORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_nconvert --parallel 2

corpus=$build/fuzz-corpus
artifacts=$build/fuzz-artifacts
mkdir -p "$corpus" "$artifacts"
if [ -z "$(ls -A "$corpus")" ]; then
  # Seeds: one method byte followed by a small TIFF of each kind.
  seeds=$(mktemp -d)
  trap 'rm -rf "$seeds"' EXIT
  i=0
  for args in "-size 37x23 xc:white -fill black -draw 'circle 18,11 18,3' -monochrome" \
              "-size 37x23 gradient: -depth 8" "-size 37x23 gradient:red-blue -depth 8" \
              "-size 37x23 gradient:red-blue -depth 16" "-size 37x23 plasma: -colors 16 -type Palette"; do
    for compress in None LZW Zip JPEG Group4 RLE; do
      eval convert "$args" -compress "$compress" "$seeds/s.tif" 2>/dev/null || continue
      method=$((i % 9))
      { printf "\\x$(printf %02x $method)"; cat "$seeds/s.tif"; } >"$corpus/seed-$i"
      i=$((i + 1))
    done
  done
fi

# libFuzzer writes its job logs (fuzz-N.log) into the current folder.
cd "$build"
ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
  "$build/bin/fuzz_nconvert" "$corpus" -artifact_prefix="$artifacts/" \
  -max_total_time="$seconds" -rss_limit_mb=1024 -timeout=20 -max_len=65536 -jobs=2 -workers=2

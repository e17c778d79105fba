#!/usr/bin/env bash
# Runs the built converter with every method of the method list on every sample
# file and prints a Markdown table of the sizes (bytes, share of the original)
# and times (ms). Lossless results are checked to keep every pixel (ImageMagick).
#   bash scripts/measure-samples.sh [build folder]     (default: ./build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${VELMORA_BUILD_DIR:-$root/build}}
converter=$build/bin/nconvert
samples=$build/bin/Samples
[ -x "$converter" ] || { echo "No converter at $converter: build first." >&2; exit 1; }
[ -d "$samples" ] || { echo "No sample folder at $samples: build first." >&2; exit 1; }

captions=("CCITT G3" "LZW+Prediction" "Rle" "LZW" "ZLIB" "CCITT G3-2D" "CCITT G4 only B/W" "JPEG only 24/32 bits")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mapfile -t files < <(cd "$samples" && ls -1 ./*.tif | sed 's|^\./||')
header="| Method (number sent) |"
rule="|---|"
for f in "${files[@]}"; do
  header+=" $f ($(stat -c %s "$samples/$f") bytes) |"
  rule+="---|"
done
echo "$header"
echo "$rule"
for position in "${!captions[@]}"; do
  number=$((position + 1))
  row="| ${captions[$position]} ($number) |"
  for f in "${files[@]}"; do
    out=$work/out.tif
    rm -f "$out"
    start=$(date +%s%N)
    "$converter" -out tiff -multi -c "$number" -o "$out" "$samples/$f" >/dev/null 2>&1 || true
    ms=$((($(date +%s%N) - start) / 1000000))
    if [ ! -s "$out" ]; then
      row+=" no file ($ms ms) |"
      continue
    fi
    bytes=$(stat -c %s "$out")
    share=$((bytes * 100 / $(stat -c %s "$samples/$f")))
    note=""
    if [ "$number" -ne 8 ]; then
      # every page must come back pixel for pixel
      pages=$(identify "$samples/$f" | wc -l)
      for ((p = 0; p < pages; p++)); do
        diff=$(compare -metric AE "$samples/$f[$p]" "$out[$p]" null: 2>&1 || true)
        [ "$diff" = 0 ] || note=" **pixels differ**"
      done
    fi
    row+=" $bytes ($share %), $ms ms$note |"
  done
  echo "$row"
done

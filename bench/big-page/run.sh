#!/usr/bin/env bash
# Converts one page far larger than the converter may hold (40000 x 40000 8-bit RGB, 4.8 GB decoded,
# in a BigTIFF) with several methods and prints wall time and peak resident memory, ours against
# tiffcp. Ours must stay within BENCH_LIMIT_MB whatever the page's size.
#
# usage: bench/big-page/run.sh [BUILD_DIR] [SIZE]
#   BUILD_DIR  default $VELMORA_BUILD_DIR, else <repo>/build (a converter-only build will do); the
#              input's generator is built there, the converter is taken from BUILD_DIR/bin/nconvert
#   SIZE       width and height of the page, default 40000
# environment:
#   BENCH_METHODS="2 3 4 1"   methods to run (0 to 4)
#   BENCH_LIMIT_MB=64         peak resident memory allowed to the converter
#   TMPDIR                    where the input and outputs are written (a few GB; removed at the end)
# The input is written strip by strip (Deflate, 8 rows a strip: about half the raw size on disk)
# and never committed.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=${1:-${VELMORA_BUILD_DIR:-$repo/build}}
size=${2:-40000}
methods=${BENCH_METHODS:-2 3 4 1}
limit_mb=${BENCH_LIMIT_MB:-64}

die() { echo "big-page: $*" >&2; exit 2; }
[[ "$size" =~ ^[1-9][0-9]*$ ]] || die "SIZE must be a positive number"
ours=$build/bin/nconvert
[ -x "$ours" ] || die "no converter at $ours"
[ -x /usr/bin/time ] || die "/usr/bin/time is missing (package time)"
command -v tiffcp >/dev/null || die "tiffcp is missing (libtiff-tools)"
cmake --build "$build" --target make_big_page --parallel 2 >/dev/null || die "cannot build make_big_page"
work=$(mktemp -d "${TMPDIR:-/tmp}/bench-big-page.XXXXXX")
trap 'rm -rf "$work"' EXIT

tiffcp_codec() {
    case $1 in
    0) echo none ;; 1) echo packbits ;; 2) echo lzw ;; 3) echo lzw:2 ;; 4) echo zip ;;
    *) die "method $1: only 0 to 4 apply to RGB without loss" ;;
    esac
}

# measure OUTPUT COMMAND...: "seconds peak_MB bytes" of one run, or "failed" when it fails.
measure() {
    local output=$1 report=$work/time.txt
    shift
    if ! /usr/bin/time -v -o "$report" nice -n 5 "$@" >/dev/null 2>"$work/stderr.txt"; then
        echo failed
        sed 's/^/  /' "$work/stderr.txt" >&2
        return
    fi
    awk -v bytes="$(stat -c %s "$output")" '
        /Elapsed \(wall clock\)/ { n = split($NF, t, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + t[i] }
        /Maximum resident set size/ { kb = $NF }
        END { printf "%.1f %.1f %d\n", s, kb / 1024, bytes }' "$report"
    rm -f "$output"
}

# gb BYTES: gigabytes with two decimals, or "-" for a failed run.
gb() { [ -n "${1:-}" ] && printf '%.2f' "$(echo "$1 / 1000000000" | bc -l)" || echo -; }

echo "big-page: writing a ${size} x ${size} RGB page ..." >&2
"$build/bench/make_big_page" "$work/in.tif" "$size" "$size" || die "the input could not be written"
printf 'input: %d x %d 8-bit RGB BigTIFF, %.2f GB decoded, %.2f GB stored (Deflate)\n' "$size" "$size" \
    "$(echo "$size * $size * 3 / 1000000000" | bc -l)" "$(echo "$(stat -c %s "$work/in.tif") / 1000000000" | bc -l)"
printf '%-8s %10s %10s %12s %10s %10s %12s\n' method "ours s" "ours MB" "ours GB" "tiffcp s" "tiffcp MB" \
    "tiffcp GB"
over=0
for method in $methods; do
    codec=$(tiffcp_codec "$method")
    read -r o_s o_mb o_bytes <<<"$(measure "$work/ours.tif" "$ours" -out tiff -multi -c "$method" -o "$work/ours.tif" "$work/in.tif")"
    read -r t_s t_mb t_bytes <<<"$(measure "$work/tiffcp.tif" tiffcp -8 -c "$codec" "$work/in.tif" "$work/tiffcp.tif")"
    [ "$o_s" = failed ] && over=1
    [ "$o_s" != failed ] && [ "$(echo "$o_mb > $limit_mb" | bc -l)" = 1 ] && over=1
    printf '%-8s %10s %10s %12s %10s %10s %12s\n' "$method" "$o_s" "${o_mb:--}" "$(gb "${o_bytes:-}")" \
        "$t_s" "${t_mb:--}" "$(gb "${t_bytes:-}")"
done
if [ "$over" = 1 ]; then
    echo "ours: over the limit of $limit_mb MB (or failed)"
    exit 1
fi
echo "ours: within the limit of $limit_mb MB on every method (tiffcp maps its input: the file's pages count in its RSS)"

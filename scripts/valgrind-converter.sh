#!/usr/bin/env bash
# The converter's black-box tests once more, every conversion under valgrind's memcheck: a report of
# any kind (above all, bytes never written reaching the output or a decision) fails the run. A chosen
# set of the fixtures and methods keeps it to a few minutes.
# usage: scripts/valgrind-converter.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${VELMORA_BUILD_DIR:-$root/build}}
nconvert=$build/bin/nconvert
[ -x "$nconvert" ] || { echo "valgrind-converter: no $nconvert" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "valgrind-converter: valgrind is not installed" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/nconvert-valgrind.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/logs"
cat >"$work/nconvert" <<EOF
#!/bin/sh
exec valgrind --tool=memcheck --quiet --error-exitcode=99 --track-origins=no --leak-check=no \\
  --log-file="$work/logs/%p.log" "$nconvert" "\$@"
EOF
chmod +x "$work/nconvert"

# Every layout stored uncompressed (the decoded samples go to the output as they are), the pages whose
# codec cannot fill their rows, the fax layouts through every lossless method, and Deflate input in
# every reading path (one strip, several strips decoded on the workers, separate planes, tiles, small
# pages decoded ahead), sound and damaged.
status=0
run() {
  echo "valgrind-converter: $*"
  NCONVERT_BINARY=$work/nconvert timeout 600 "$build/tests/$1" --gtest_brief=1 "--gtest_filter=$2" || status=1
}
run test_nconvert_methods '*_c0'
run test_nconvert_hostile 'Hostile/*three_samples:Hostile/*eight_bits:Hostile/*tile_width'
run test_nconvert_input_layouts 'PassMode*'
run test_nconvert_decode_verdict '*'

reports=$(find "$work/logs" -name '*.log' -size +0c)
if [ -n "$reports" ]; then
  echo "valgrind-converter: memcheck reported:" >&2
  cat $reports >&2
  status=1
fi
exit $status

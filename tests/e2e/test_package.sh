#!/usr/bin/env bash
# Builds the Debian package from the build tree given as $1 with CPack into a
# throw-away folder, then lets scripts/check-package.sh unpack, inspect and
# start it.
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
bash "$source_dir/scripts/check-package.sh" "$(ls -1 "$out"/velmora_*.deb)"

#!/usr/bin/env bash
# Configure and build only what scripts/run.sh starts, in ./build (or
# $VELMORA_BUILD_DIR): the program velmora, its converter nconvert, the command
# line velmora-batch and the program folder's assets (samples, pointers). No
# test program and no benchmark is built; scripts/build.sh (used by
# scripts/test.sh) turns the tests back on in the same folder and builds all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target velmora nconvert velmora-batch velmora_assets

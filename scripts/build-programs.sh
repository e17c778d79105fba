#!/usr/bin/env bash
# Configure and build only what scripts/run.sh starts, in ./build (or
# $VELMORA_BUILD_DIR): the program velmora, its converter nconvert, the command
# line velmora-batch and the program folder's assets (samples, pointers). No
# test program and no benchmark is built; scripts/build.sh (used by
# scripts/test.sh) turns the tests back on in the same folder and builds all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
# ccache, when installed, keeps compiled objects between builds.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" -DVELMORA_BUILD_TESTS=OFF "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target velmora nconvert velmora-batch velmora_assets

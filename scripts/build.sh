#!/usr/bin/env bash
# Configure and build a Release build in ./build (or $VELMORA_BUILD_DIR):
# everything, the tests and the benchmarks included. Tests are turned on
# explicitly, as scripts/build-programs.sh (the run command) may have turned
# them off in the same folder; options given here come after and win.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
# ccache, when installed, keeps compiled objects between builds.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" -DVELMORA_BUILD_TESTS=ON "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"

#!/usr/bin/env bash
# Builds the Debian package of Velmora: a Release build in ./build (or
# $VELMORA_BUILD_DIR), then CPack writes build/velmora_<version>_<arch>.deb.
# Install it with: apt install ./build/velmora_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
# The test package list carries dpkg-dev (dpkg-shlibdeps, for the declared
# library dependencies), file, which CPack uses to find the binaries, and
# lintian for scripts/check-package.sh.
bash "$root/scripts/deps.sh" test
# The packaged converter links the system's libtiff and codec libraries, even in
# a build folder once configured with -DVELMORA_STATIC_CONVERTER=ON.
VELMORA_BUILD_DIR=$build bash "$root/scripts/build.sh" -DVELMORA_STATIC_CONVERTER=OFF
(cd "$build" && cpack -G DEB >/dev/null)
ls -1 "$build"/velmora_*.deb

#!/usr/bin/env bash
# First README command: install what is missing, build what it starts (the
# program, the converter, the command line and their assets; no tests), launch Velmora.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" build
bash "$root/scripts/build-programs.sh"
exec "${VELMORA_BUILD_DIR:-$root/build}/bin/velmora"

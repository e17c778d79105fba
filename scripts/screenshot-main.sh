#!/usr/bin/env bash
# Builds Velmora and saves a picture of its main window, rendered on a private
# Xvfb server with a throw-away settings folder, to build/screenshots/main-window.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
out=${1:-$root/build/screenshots/main-window.png}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target velmora --parallel 2

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$(dirname "$out")"

HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home BROWSER=true \
  QT_QPA_PLATFORM=xcb VELMORA_SCREENSHOT=$out \
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$build/bin/velmora"
echo "Main window picture: $out"

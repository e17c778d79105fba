#!/usr/bin/env bash
# Renders the application icon velmora.svg to the checked-in velmora.png
# (256 x 256, used where a bitmap icon is wanted). Run after editing the SVG.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
convert -background none -density 96 "$here/velmora.svg" -resize 256x256 -depth 8 \
  -define png:exclude-chunks=date,time "$here/velmora.png"

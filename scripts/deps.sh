#!/usr/bin/env bash
# The one list of Debian 12 packages Velmora needs. Installs what is missing
# (as root), or prints the exact apt-get line to run.
#   scripts/deps.sh build   packages to build and run the program
#   scripts/deps.sh test    the above plus the test oracles, Xvfb and clang-14 with libFuzzer
set -euo pipefail

BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-image-formats-plugins
  libtiff-dev libjpeg-dev zlib1g-dev libdeflate-dev
  fonts-liberation
)
TEST_PACKAGES=(
  libgtest-dev libgmock-dev
  libtiff-tools imagemagick libvips-tools libimage-exiftool-perl valgrind
  xvfb xauth x11-utils
  dpkg-dev file lintian
  clang-format-14
  clang-14 libclang-rt-14-dev
  openssh-server openssh-client parallel
  acl attr
)

want=("${BUILD_PACKAGES[@]}")
[ "${1:-build}" = test ] && want+=("${TEST_PACKAGES[@]}")

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get update && $line" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
echo "Installing: ${missing[*]}"
apt-get update -qq
# shellcheck disable=SC2086
$line -qq

#!/usr/bin/env bash
# Second README command: install what is missing, build, and run every test:
# unit and offscreen widget tests, the real-window tests under an Xvfb server
# started here, the converter's tests again in an ASan+UBSan build and, for a
# chosen set, under valgrind's memcheck, and a short fuzzing run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
asan=${VELMORA_ASAN_DIR:-$root/build-asan}

bash "$root/scripts/deps.sh" test
VELMORA_BUILD_DIR=$build bash "$root/scripts/build.sh" -DVELMORA_BUILD_TESTS=ON

# A private X server for the tests that need real windows.
display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display

status=0
(cd "$build" && ctest --output-on-failure --parallel 2) || status=1

cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_CONVERTER_ONLY=ON -DVELMORA_SANITIZE=ON >/dev/null
cmake --build "$asan" --parallel "$(nproc)"
(cd "$asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure --parallel 2) || status=1

# The converter's tests once more with every conversion under valgrind's memcheck (a few minutes):
# no byte of an output may come from memory that was never written.
bash "$root/scripts/valgrind-converter.sh" "$build" || status=1

# About two minutes of coverage-guided fuzzing of the converter (clang-14, ASan+UBSan), judged by
# libtiff's decoders; any finding fails the run. Longer runs: scripts/fuzz-converter.sh SECONDS.
VELMORA_FUZZ_DIR=${VELMORA_FUZZ_DIR:-$root/build-fuzz} bash "$root/scripts/fuzz-converter.sh" 120 || status=1

exit $status

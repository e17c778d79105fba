#!/usr/bin/env bash
# Fuzzes the converter with libFuzzer for a bounded time; exits non-zero on any crash or finding.
#   scripts/fuzz-converter.sh [SECONDS]   (default 600; CI runs it for 120)
# Builds the converter alone with clang-14, ASan+UBSan and coverage instrumentation in every object
# into build-fuzz/ (VELMORA_FUZZ_DIR), writes the seed corpora with libtiff, then runs two targets one
# after the other on one core (VELMORA_FUZZ_JOBS=N for N):
#   fuzz_nconvert   the whole read-and-convert path, judged by libtiff's reading of input and output
#                   (two thirds of the time)
#   fuzz_encoders   our encoders, each strip decoded by libtiff and compared with the input samples
# Findings land in build-fuzz/fuzz-artifacts/; the corpora grow in build-fuzz/corpus-*/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
build=${VELMORA_FUZZ_DIR:-$root/build-fuzz}
jobs=${VELMORA_FUZZ_JOBS:-1}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DVELMORA_CONVERTER_ONLY=ON -DVELMORA_SANITIZE=ON -DVELMORA_CONVERTER_FUZZ=ON -DVELMORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_nconvert fuzz_encoders fuzz_make_seeds --parallel "$(nproc)"

artifacts=$build/fuzz-artifacts
mkdir -p "$build/corpus-convert" "$build/corpus-encoders" "$build/seeds-convert" "$build/seeds-encoders" "$artifacts"
"$build/bin/fuzz_make_seeds" "$build/seeds-convert" "$build/seeds-encoders"

# One process by default: its log on stdout and its exit status non-zero on a finding. With more jobs
# libFuzzer writes each job's log to fuzz-N.log in the build folder.
parallel=()
[ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")

# run TARGET CORPUS SEEDS SECONDS [LIBFUZZER_OPTIONS...]
run() {
  local target=$1 corpus=$2 seeds=$3 time=$4
  shift 4
  echo "== $target: $time s"
  (cd "$build" && ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/bin/$target" "$corpus" "$seeds" -artifact_prefix="$artifacts/$target-" -max_total_time="$time" \
    -rss_limit_mb=2048 -timeout=30 -print_final_stats=1 "${parallel[@]}" "$@")
}
run fuzz_nconvert "$build/corpus-convert" "$build/seeds-convert" $((seconds * 2 / 3)) -max_len=16384 \
  -dict="$root/converter/fuzz/tiff.dict"
# The encoders' inputs are short (the samples repeat them): no slow growth of the length limit.
run fuzz_encoders "$build/corpus-encoders" "$build/seeds-encoders" $((seconds - seconds * 2 / 3)) \
  -max_len=4096 -len_control=0

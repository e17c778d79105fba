#!/bin/sh
# Builds and runs the 1,000-file run-path benchmark.
# Usage: bench/batch-app/run.sh [build-folder] [file-count] [rounds]
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
cmake --build "$build" --target bench_batch_app --parallel 2 >/dev/null
"$build/bench/bench_batch_app" "${2:-1000}" "${3:-3}"

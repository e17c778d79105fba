#!/usr/bin/env bash
# Fails, listing the files, when a tracked C++ source differs from what
# clang-format 14 makes of it with the repository's .clang-format.
# With --fix, formats those sources in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=false
case "${1:-}" in
  --fix) fix=true ;;
  "") ;;
  *) echo "usage: $0 [--fix]" >&2; exit 2 ;;
esac

formatter=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null && "$candidate" --version | grep -q 'version 14\.'; then
    formatter=$candidate
    break
  fi
done
if [ -z "$formatter" ]; then
  echo "check-format: clang-format 14 not found (scripts/deps.sh test installs it)" >&2
  exit 1
fi

mapfile -d '' -t sources < <(git ls-files -z '*.cpp' '*.h')

if $fix; then
  "$formatter" -i --style=file "${sources[@]}"
  echo "check-format: ${#sources[@]} files formatted in place"
  exit 0
fi

mapfile -t unformatted < <("$formatter" --style=file --dry-run "${sources[@]}" 2>&1 |
  awk -F: '/\[-Wclang-format-violations\]/ { print $1 }' | sort -u)

if [ ${#unformatted[@]} -gt 0 ]; then
  echo "check-format: ${#unformatted[@]} file(s) differ from clang-format's output:" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  echo "fix with: bash scripts/check-format.sh --fix (or: cmake --build BUILD --target format)" >&2
  exit 1
fi
echo "check-format: ${#sources[@]} files formatted"

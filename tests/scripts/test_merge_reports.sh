#!/usr/bin/env bash
# scripts/merge-reports.sh over hand-made velmora-batch reports: CSV quoting
# (commas, doubled quotes and line breaks inside quoted fields), one row per
# path with the last row winning, and the reports it must refuse.
#   bash tests/scripts/test_merge_reports.sh <source folder>
set -euo pipefail
merge=$(realpath "$1")/scripts/merge-reports.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
n=$'\n'
h="path,bytes_before,bytes_after,status,reason$n"

# check NAME EXPECTED_EXIT EXPECTED_OUTPUT REPORT_CONTENT... : each content
# becomes a report file, the files are merged in that order.
check() {
  local name=$1 expected_exit=$2 expected=$3 i=0 status=0
  shift 3
  local dir=$work/case
  rm -rf "$dir"
  mkdir -p "$dir"
  local -a files=()
  for content in "$@"; do
    i=$((i + 1))
    printf '%s' "$content" >"$dir/report-$i.csv"
    files+=("$dir/report-$i.csv")
  done
  bash "$merge" "${files[@]}" >"$dir/out" 2>"$dir/err" || status=$?
  if [ "$status" -ne "$expected_exit" ]; then
    echo "FAIL: $name: exit $status, not $expected_exit: $(cat "$dir/err")" >&2
    failures=$((failures + 1))
  elif [ "$expected_exit" -eq 0 ] && ! printf '%s' "$expected" | cmp -s - "$dir/out"; then
    echo "FAIL: $name: merged report differs:" >&2
    printf '%s' "$expected" | diff - "$dir/out" >&2 || true
    failures=$((failures + 1))
  elif [ "$expected_exit" -ne 0 ] && [ ! -s "$dir/err" ]; then
    echo "FAIL: $name: exit $status without a message" >&2
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

q1=$'"a,b.tif",10,5,failed,"converter said ""no"", twice"\n'
q2=$'"a,b.tif",10,4,saved,\n'
nl1=$'"/d/two\nlines ""q"".tif",30,20,failed,"reason with\na line break"\n'
nl2=$'"/d/two\nlines ""q"".tif",30,18,saved,\n'
p1=$'/d/plain.tif,7,7,kept-larger,result is larger\n'
p2=$'/d/plain.tif,7,6,saved,\n'
c1=$'/d/c.tif,1,1,failed,x\n'

check "one report, kept as it is" 0 "$h$q1$p1$nl1" "$h$q1$p1$nl1"
check "quoted comma path: the last of two reports wins" 0 "$h$q2$p1" "$h$q1$p1" "$h$q2"
check "the last row within one report wins, first order kept" 0 "$h$q2$p2$c1" "$h$q1$p1$q2$c1$p2"
check "a path with a line break and doubled quotes, reason with a line break" 0 "$h$nl2$p1" "$h$nl1$p1" "$h$nl2"
check "a quoted and an unquoted spelling of one path are one path" 0 "$h\"/d/plain.tif\",7,6,saved,$n" \
  "$h$p1" "$h\"/d/plain.tif\",7,6,saved,$n"
pre=$'/d/a,1,1,saved,\n"/d/a,b",2,2,saved,\n"/d/a",1,0,saved,\n'
check "a path that begins another path stays apart from it" 0 "$h\"/d/a\",1,0,saved,$n\"/d/a,b\",2,2,saved,$n" "$h$pre"
check "empty reports and header-only reports are passed over" 0 "$h$p2" "" "$h" "$h$p2" ""
check "only empty reports: nothing out" 0 "" "" ""
check "another header" 1 "" "$h$p1" $'path,size\n/d/x.tif,1\n'
check "not a report" 1 "" $'name,bytes\n/d/x.tif,1\n'
check "a quoted field left open at the end of a report" 1 "" $'path,bytes_before,bytes_after,status,reason\n"/d/open.tif,1,1,saved,\n' "$h$p1"

# Usage errors: name | arguments
usage=("no report named|" "a missing report|$work/missing.csv")
for entry in "${usage[@]}"; do
  IFS='|' read -r name argument <<<"$entry"
  status=0
  if [ -n "$argument" ]; then bash "$merge" "$argument" >/dev/null 2>&1 || status=$?; else bash "$merge" >/dev/null 2>&1 || status=$?; fi
  if [ "$status" -eq 2 ]; then
    echo "ok: $name: exit 2"
  else
    echo "FAIL: $name: exit $status, not 2" >&2
    failures=$((failures + 1))
  fi
done

[ "$failures" -eq 0 ] || { echo "FAIL: $failures case(s)" >&2; exit 1; }
echo "ok: merge-reports.sh"

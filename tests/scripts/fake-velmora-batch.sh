#!/usr/bin/env bash
# A stand-in for velmora-batch in the script tests: takes the options the
# scripts pass (--report FILE, --jobs N, --quiet, --method NAME), appends one
# report row per path as velmora-batch does (the path quoted where it holds a
# comma, a quote or a line break), and exits with the status the paths ask for:
# 2 when one holds "exit-2", else 1 when one holds "exit-1" (reported
# "failed"), else 0.
# With STANDIN_FIXED set, "exit-1" paths are saved and do not fail: a rerun
# after the cause was removed.
# Where set, STANDIN_TAKEN gets every path NUL-terminated and STANDIN_CALLS one
# line per call with its number of paths.
set -euo pipefail
report=""
paths=()
while [ $# -gt 0 ]; do
  case $1 in
  --report | --jobs | --method) [ "$1" = --report ] && report=$2; shift 2 ;;
  --quiet) shift ;;
  *) paths+=("$1"); shift ;;
  esac
done
[ -n "$report" ] || { echo "stand-in: no --report" >&2; exit 2; }
[ -s "$report" ] || echo "path,bytes_before,bytes_after,status,reason" >"$report"
status=0
for path in "${paths[@]}"; do
  field=$path
  if [[ $path == *[,\"$'\n']* ]]; then field="\"${path//\"/\"\"}\""; fi
  if [[ $path == *exit-1* ]] && [ -z "${STANDIN_FIXED:-}" ]; then
    printf '%s,100,100,failed,"stand-in, asked to fail"\n' "$field" >>"$report"
  else
    printf '%s,100,50,saved,\n' "$field" >>"$report"
  fi
  [ -z "${STANDIN_TAKEN:-}" ] || printf '%s\0' "$path" >>"$STANDIN_TAKEN"
  case $path in
  *exit-2*) status=2 ;;
  *exit-1*) [ -n "${STANDIN_FIXED:-}" ] || [ "$status" -ge 1 ] || status=1 ;;
  esac
done
[ -z "${STANDIN_CALLS:-}" ] || echo "${#paths[@]}" >>"$STANDIN_CALLS"
exit "$status"

#!/usr/bin/env bash
# How many paths of a NUL-separated file list to give each velmora-batch call
# when GNU parallel spreads the list over SLOTS job slots (parallel -n): about
# four jobs per slot, so that a small list still reaches every slot and the
# slots that finish early take more, and at most MAX (default 500) paths a job,
# so that a stopped job costs little to run again.
#   parallel -0 -a files.list -n "$(bash scripts/paths-per-job.sh files.list 3)" ...
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 FILE_LIST SLOTS [MAX]" >&2
  exit 2
fi
list=$1
slots=$2
max=${3:-500}
if [ ! -f "$list" ] || [ ! -r "$list" ]; then
  echo "paths-per-job: cannot read $list" >&2
  exit 2
fi
[[ $slots =~ ^[1-9][0-9]*$ ]] || { echo "paths-per-job: SLOTS must be a positive number, not '$slots'" >&2; exit 2; }
[[ $max =~ ^[1-9][0-9]*$ ]] || { echo "paths-per-job: MAX must be a positive number, not '$max'" >&2; exit 2; }
# Paths: the NUL bytes, plus a last path without one.
paths=$(tr -cd '\0' <"$list" | wc -c)
[ "$(tail -c 1 "$list" | tr -d '\0' | wc -c)" -eq 1 ] && paths=$((paths + 1))
jobs=$((4 * slots))
per_job=$(((paths + jobs - 1) / jobs))
((per_job < 1)) && per_job=1
((per_job > max)) && per_job=$max
echo "$per_job"

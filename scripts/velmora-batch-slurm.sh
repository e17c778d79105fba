#!/usr/bin/env bash
#SBATCH --job-name=velmora-batch
#SBATCH --array=0-7
#SBATCH --cpus-per-task=4
#SBATCH --output=velmora-batch-%A_%a.log
# velmora-batch as a Slurm job array over shared storage. The array's task
# indices, in ascending order, give every task a slot k of n (n = the number of
# tasks); the task takes every n-th path of a NUL-separated file list starting
# with the k-th, and appends to a report of its own, reports/task-<index>.csv.
# So every path is taken by exactly one task, for any --array (0-15, 1-16,
# 0-30:2, 1,4,7), and as a task always gets the same paths, running it again
# resumes it exactly.
#
#   find /shared/archive -type f \( -iname '*.tif' -o -iname '*.tiff' \) -print0 > files.list
#   sbatch --array=0-15 --cpus-per-task=8 scripts/velmora-batch-slurm.sh files.list reports [velmora-batch options]
#   bash scripts/merge-reports.sh reports/task-*.csv > report.csv
#
# Where the task list comes from, first found wins:
#   1. VELMORA_ARRAY_TASKS, the --array value as given to sbatch (sbatch passes
#      the environment on): VELMORA_ARRAY_TASKS=1,4,7 sbatch --array=1,4,7 ...
#   2. scontrol show job $SLURM_ARRAY_JOB_ID: the ArrayTaskId of every record
#      of the array, used when their number is SLURM_ARRAY_TASK_COUNT (records
#      of tasks that ended long ago may be gone).
#   3. SLURM_ARRAY_TASK_MIN, _MAX, _STEP and _COUNT, when they describe an
#      evenly spaced array (MIN + (COUNT - 1) * STEP = MAX), as 0-15 or 0-30:2.
# A task that cannot tell its slot this way stops with a message and exit 2
# before it touches any file.
#
# The options after the two arguments go to velmora-batch as they are (--method,
# --replace or --into, ...); --jobs is the task's CPU count unless given.
# VELMORA_BATCH names the program (default: velmora-batch on PATH).
# Exit status: velmora-batch's: 0 when no file of the task failed, 1 when one
# failed, 2 when the options were refused (its message is in the task's log) or
# the task could not tell its slot; when the share needs several velmora-batch
# calls, the highest status of them.
set -euo pipefail

fail() {
  echo "velmora-batch-slurm: $*" >&2
  exit 2
}

if [ $# -lt 2 ]; then
  echo "usage: sbatch --array=INDICES $0 FILE_LIST REPORT_DIR [velmora-batch options]" >&2
  exit 2
fi
list=$1
reports=$2
shift 2
if [ ! -f "$list" ] || [ ! -r "$list" ]; then fail "cannot read the file list $list"; fi
task=${SLURM_ARRAY_TASK_ID:-}
[[ $task =~ ^[0-9]+$ ]] || fail "SLURM_ARRAY_TASK_ID is not set: run this as a Slurm array job (sbatch --array=...)"
task=$((10#$task))
jobs=${SLURM_CPUS_PER_TASK:-$(nproc)}
program=${VELMORA_BATCH:-velmora-batch}

# Everything is in this one file: sbatch runs a copy of the script from its
# spool folder, where no file beside it can be found.

# The indices of an --array value ("0-15", "0-30:2", "1,4,7", "0-99%10"), one
# a line, ascending, each once; fails on anything else.
expand_indices() {
  local array=$1 item first last step i
  local -a items
  [ -n "$array" ] || return 1
  IFS=, read -r -a items <<<"$array"
  for item in "${items[@]}"; do
    item=${item%%%*} # a throttle (%N) limits running tasks, not the indices
    if [[ $item =~ ^[0-9]+$ ]]; then
      echo "$((10#$item))"
    elif [[ $item =~ ^([0-9]+)-([0-9]+)(:([0-9]+))?$ ]]; then
      first=$((10#${BASH_REMATCH[1]}))
      last=$((10#${BASH_REMATCH[2]}))
      step=$((10#${BASH_REMATCH[4]:-1}))
      ((step > 0 && first <= last)) || return 1
      for ((i = first; i <= last; i += step)); do echo "$i"; done
    else
      return 1
    fi
  done | sort -n -u
}

# The array's task indices from the first source that knows them (see above).
array_tasks() {
  local tasks ids min max step count
  count=${SLURM_ARRAY_TASK_COUNT:-}
  if [ -n "${VELMORA_ARRAY_TASKS:-}" ]; then
    tasks=$(expand_indices "$VELMORA_ARRAY_TASKS") ||
      fail "VELMORA_ARRAY_TASKS=$VELMORA_ARRAY_TASKS is not an --array value such as 0-15, 0-30:2 or 1,4,7"
    if [[ $count =~ ^[0-9]+$ ]] && [ "$(wc -l <<<"$tasks")" -ne "$count" ]; then
      fail "VELMORA_ARRAY_TASKS=$VELMORA_ARRAY_TASKS names $(wc -l <<<"$tasks") tasks, but the array has $count"
    fi
    echo "$tasks"
    return
  fi
  if [ -n "${SLURM_ARRAY_JOB_ID:-}" ] && [[ $count =~ ^[0-9]+$ ]] && command -v scontrol >/dev/null; then
    ids=$(scontrol -o show job "$SLURM_ARRAY_JOB_ID" 2>/dev/null |
      grep -o 'ArrayTaskId=[^ ]*' | cut -d= -f2 | paste -sd, - || true)
    if [ -n "$ids" ] && tasks=$(expand_indices "$ids") && [ "$(wc -l <<<"$tasks")" -eq "$count" ]; then
      echo "$tasks"
      return
    fi
  fi
  min=${SLURM_ARRAY_TASK_MIN:-}
  max=${SLURM_ARRAY_TASK_MAX:-}
  step=${SLURM_ARRAY_TASK_STEP:-}
  if [[ "$min $max $step $count" =~ ^[0-9]+\ [0-9]+\ [0-9]+\ [0-9]+$ ]] && ((step > 0 && count > 0)) &&
    ((10#$min + (10#$count - 1) * 10#$step == 10#$max)); then
    seq "$((10#$min))" "$((10#$step))" "$((10#$max))"
    return
  fi
  fail "cannot tell this task's place in the array: SLURM_ARRAY_TASK_MIN=$min, _MAX=$max, _STEP=$step and _COUNT=$count \
do not describe an evenly spaced array and scontrol does not list all its tasks. \
Give the --array value when submitting, e.g. VELMORA_ARRAY_TASKS=1,4,7 sbatch --array=1,4,7 ..."
}

tasks=$(array_tasks) || exit 2
count=$(wc -l <<<"$tasks")
line=$(grep -n -x -- "$task" <<<"$tasks" | cut -d: -f1 || true)
[ -n "$line" ] || fail "task $task is not in the array's task list ($(paste -sd, - <<<"$tasks"))"
slot=$((line - 1))
echo "velmora-batch-slurm: task $task takes slot $slot of $count" >&2

mkdir -p "$reports"
report="$reports/task-$task.csv"
statuses=$(mktemp "${TMPDIR:-/tmp}/velmora-slurm-status.XXXXXX")
trap 'rm -f "$statuses"' EXIT
export VELMORA_SLURM_STATUSES=$statuses

# This task's share of the list, still NUL-separated; xargs calls velmora-batch
# as often as the command line length needs, each call appending to the report
# and its exit status to the status file (xargs itself would fold 1 and 2 into
# one code). The single quotes are meant: the inner bash expands them.
set +e
awk -v RS='\0' -v ORS='\0' -v n="$count" -v k="$slot" '(NR - 1) % n == k' "$list" |
  xargs -0 -r bash -c '"$@"; echo "$?" >>"$VELMORA_SLURM_STATUSES"' velmora-batch-call \
    "$program" --quiet --jobs "$jobs" "$@" --report "$report"
piped=$?
set -e
worst=$(sort -n "$statuses" | tail -n 1)
worst=${worst:-0}
if [ "$piped" -ne 0 ]; then
  echo "velmora-batch-slurm: reading the list or calling velmora-batch failed (status $piped)" >&2
  [ "$piped" -gt "$worst" ] && worst=$piped
fi
exit "$worst"

#!/usr/bin/env bash
#SBATCH --job-name=velmora-batch
#SBATCH --array=0-7
#SBATCH --cpus-per-task=4
#SBATCH --output=velmora-batch-%A_%a.log
# velmora-batch as a Slurm job array over shared storage. Each array task takes
# every n-th path of a NUL-separated file list (n = the number of tasks) and
# appends to a report of its own, reports/task-<index>.csv; as a task always
# gets the same paths, running it again resumes it exactly.
#
#   find /shared/archive -type f \( -iname '*.tif' -o -iname '*.tiff' \) -print0 > files.list
#   sbatch --array=0-15 --cpus-per-task=8 scripts/velmora-batch-slurm.sh files.list reports [velmora-batch options]
#   { head -n 1 reports/task-0.csv; tail -q -n +2 reports/task-*.csv; } > report.csv
#
# The options after the two arguments go to velmora-batch as they are (--method,
# --replace or --into, ...); --jobs is the task's CPU count unless given.
# Exit status: 0 when no file of the task failed, 1 when one failed or the
# options were refused (velmora-batch's own message is in the task's log).
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: sbatch --array=0-N $0 FILE_LIST REPORT_DIR [velmora-batch options]" >&2
  exit 2
fi
list=$1
reports=$2
shift 2
task=${SLURM_ARRAY_TASK_ID:?run this as a Slurm array job (sbatch --array=...)}
first=${SLURM_ARRAY_TASK_MIN:-0}
count=${SLURM_ARRAY_TASK_COUNT:-1}
jobs=${SLURM_CPUS_PER_TASK:-$(nproc)}
program=${VELMORA_BATCH:-velmora-batch}

mkdir -p "$reports"
report="$reports/task-$task.csv"
slot=$((task - first))

# This task's share of the list, still NUL-separated; xargs calls velmora-batch
# as often as the command line length needs, each call appending to the report.
set +e
awk -v RS='\0' -v ORS='\0' -v n="$count" -v k="$slot" '(NR - 1) % n == k' "$list" |
  xargs -0 -r "$program" --quiet --jobs "$jobs" "$@" --report "$report"
status=$?
set -e
case $status in
0) exit 0 ;;
123) exit 1 ;; # a call exited 1 (a file failed) or 2 (usage)
*) exit "$status" ;;
esac

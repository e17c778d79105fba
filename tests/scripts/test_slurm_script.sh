#!/usr/bin/env bash
# scripts/velmora-batch-slurm.sh run by hand, one call per array task with the
# variables Slurm sets, over a list of 50 names with blanks, commas, quotes and
# line breaks, and a stand-in for velmora-batch (fake-velmora-batch.sh):
#   - for contiguous, stepped, list and 1-based arrays every name is taken by
#     exactly one task, and scripts/merge-reports.sh gives one row per name;
#   - a task that cannot tell its slot stops with exit 2 and takes nothing;
#   - the task's exit status is velmora-batch's, the highest of several calls.
#   bash tests/scripts/test_slurm_script.sh <source folder>
set -euo pipefail
source_dir=$(realpath "$1")
slurm=$source_dir/scripts/velmora-batch-slurm.sh
merge=$source_dir/scripts/merge-reports.sh
standin=$(dirname "$(realpath "$0")")/fake-velmora-batch.sh

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset "${!SLURM_@}" VELMORA_ARRAY_TASKS STANDIN_FIXED
export VELMORA_BATCH=$standin

# Two stand-ins for scontrol: one lists the records given in SCONTROL_RECORDS
# (ArrayTaskId values separated by blanks), one fails as when slurmctld does not
# answer. Each test run puts one of them first on PATH.
mkdir -p "$work/scontrol-lists" "$work/scontrol-fails"
cat >"$work/scontrol-lists/scontrol" <<'EOF'
#!/usr/bin/env bash
[ "$*" = "-o show job 500" ] || { echo "scontrol stand-in: unexpected arguments: $*" >&2; exit 1; }
n=500
for ids in $SCONTROL_RECORDS; do
  echo "JobId=$n ArrayJobId=500 ArrayTaskId=$ids ArrayTaskThrottle=0 JobName=velmora-batch JobState=RUNNING"
  n=$((n + 1))
done
EOF
printf '#!/bin/sh\necho "slurm_load_jobs error: Unable to contact slurm controller" >&2\nexit 1\n' \
  >"$work/scontrol-fails/scontrol"
chmod +x "$work/scontrol-lists/scontrol" "$work/scontrol-fails/scontrol"

# The file list: 50 names, most of them awkward for a shell or a CSV reader.
nl=$'\n'
names=()
for i in $(seq 1 50); do
  case $((i % 6)) in
  0) names+=("/archive/plain/p$i.tif") ;;
  1) names+=("/archive/with space/scan $i.tif") ;;
  2) names+=("/archive/comma,dir/page,$i.tif") ;;
  3) names+=("/archive/quote\"d/say \"$i\".tif") ;;
  4) names+=("/archive/line${nl}break/p$i.tif") ;;
  5) names+=("/archive/all, \"of\"${nl}it $i.TIF") ;;
  esac
done
printf '%s\0' "${names[@]}" >"$work/files.list"
sort -z "$work/files.list" >"$work/files.sorted"

row_for() { # the row the stand-in writes for a name
  local field=$1
  [[ $1 == *[,\"$'\n']* ]] && field="\"${1//\"/\"\"}\""
  printf '%s,100,50,saved,' "$field"
}

# run_task ID MIN MAX STEP COUNT LIST_VARIABLE SCONTROL_RECORDS REPORTS [FILE_LIST]
# ID "-" leaves SLURM_ARRAY_TASK_ID unset; SCONTROL_RECORDS "-" makes scontrol fail.
run_task() {
  local id=$1 min=$2 max=$3 step=$4 count=$5 tasks=$6 records=$7 reports=$8 list=${9:-$work/files.list}
  local path_dir=$work/scontrol-lists
  [ "$records" = - ] && path_dir=$work/scontrol-fails
  local -a vars=(SLURM_ARRAY_JOB_ID=500 SLURM_ARRAY_TASK_MIN="$min" SLURM_ARRAY_TASK_MAX="$max"
    SLURM_ARRAY_TASK_STEP="$step" SLURM_ARRAY_TASK_COUNT="$count" SLURM_CPUS_PER_TASK=2
    SCONTROL_RECORDS="$records" PATH="$path_dir:$PATH")
  [ "$id" = - ] || vars+=(SLURM_ARRAY_TASK_ID="$id")
  [ -z "$tasks" ] || vars+=(VELMORA_ARRAY_TASKS="$tasks")
  env "${vars[@]}" bash "$slurm" "$list" "$reports" --method deflate
}

# Arrays that must share the list out whole:
#   name | task ids | MIN MAX STEP COUNT | VELMORA_ARRAY_TASKS | scontrol records ("-": scontrol fails)
arrays=(
  "contiguous 0-3|0 1 2 3|0 3 1 4||-"
  "stepped 0-4:2|0 2 4|0 4 2 3||-"
  "1-based 1-5|1 2 3 4 5|1 5 1 5||-"
  "stepped from 3, 3-11:4|3 7 11|3 11 4 3||-"
  "list 1,4,7 given in VELMORA_ARRAY_TASKS|1 4 7|1 7 1 3|1,4,7|-"
  "list 1,4,7 read from scontrol|1 4 7|1 7 1 3||1 4 7"
  "list 0,2,3,6 read from scontrol, pending part as one record|0 2 3 6|0 6 1 4||0 2 3,6"
  "list 1,4,7 when Slurm gives its even step|1 4 7|1 7 3 3||-"
  "throttled 0-5%2 given in VELMORA_ARRAY_TASKS|0 1 2 3 4 5|0 5 1 6|0-5%2|-"
  "stepped 0-4:2, scontrol missing ended tasks|0 2 4|0 4 2 3||2 4"
)
for entry in "${arrays[@]}"; do
  IFS='|' read -r name ids bounds tasks records <<<"$entry"
  read -r min max step count <<<"$bounds"
  dir=$work/array
  rm -rf "$dir"
  mkdir -p "$dir"
  export STANDIN_TAKEN=$dir/taken STANDIN_CALLS=$dir/calls
  for id in $ids; do
    : >"$dir/calls"
    run_task "$id" "$min" "$max" "$step" "$count" "$tasks" "$records" "$dir/reports" 2>"$dir/log" ||
      fail "$name: task $id exited $?: $(cat "$dir/log")"
    [ -s "$dir/calls" ] || fail "$name: task $id took no file"
    grep -q "task $id takes slot" "$dir/log" || fail "$name: task $id did not say its slot: $(cat "$dir/log")"
  done
  sort -z "$dir/taken" | cmp -s - "$work/files.sorted" ||
    fail "$name: $(tr -cd '\0' <"$dir/taken" | wc -c) names taken for ${#names[@]}, or some twice"
  [ "$(find "$dir/reports" -name 'task-*.csv' | wc -l)" -eq "$(wc -w <<<"$ids")" ] || fail "$name: not one report per task"

  bash "$merge" "$dir/reports"/task-*.csv >"$dir/merged.csv" || fail "$name: merge-reports exited $?"
  merged=$(<"$dir/merged.csv")$nl
  [ "${merged%%$'\n'*}" = "path,bytes_before,bytes_after,status,reason" ] || fail "$name: merged header: ${merged%%$'\n'*}"
  lines=1
  for n in "${names[@]}"; do
    row=$(row_for "$n")
    rest=${merged//"$nl$row$nl"/}
    [ $(((${#merged} - ${#rest}) / (${#row} + 2))) -eq 1 ] || fail "$name: the merged report has not one row for $n"
    lines=$((lines + 1 + $(printf '%s' "$n" | tr -cd '\n' | wc -c)))
  done
  [ "$(wc -l <"$dir/merged.csv")" -eq "$lines" ] || fail "$name: merged report has $(wc -l <"$dir/merged.csv") lines, not $lines"
  echo "ok: $name: every name taken once by tasks $ids, merged to one row each"
done

# Tasks that cannot tell their slot: exit 2, a message, nothing taken.
#   name | task id | MIN MAX STEP COUNT | VELMORA_ARRAY_TASKS | scontrol records | message
unknown=(
  "list 1,4,7 and nothing that lists it|4|1 7 1 3||-|place in the array"
  "list 1,4,7, scontrol missing an ended task|4|1 7 1 3||4 7|VELMORA_ARRAY_TASKS=1,4,7 sbatch"
  "VELMORA_ARRAY_TASKS without this task|5|1 7 1 3|1,4,7|-|not in the array"
  "VELMORA_ARRAY_TASKS naming another number of tasks|4|1 7 1 3|1,4|-|names 2 tasks, but the array has 3"
  "VELMORA_ARRAY_TASKS that is no index list|4|1 7 1 3|1-x|-|not an --array value"
  "a task off the step|3|0 4 2 3||-|not in the array"
  "no SLURM_ARRAY_TASK_ID|-|0 3 1 4||-|SLURM_ARRAY_TASK_ID is not set"
)
for entry in "${unknown[@]}"; do
  IFS='|' read -r name id bounds tasks records message <<<"$entry"
  read -r min max step count <<<"$bounds"
  dir=$work/unknown
  rm -rf "$dir"
  mkdir -p "$dir"
  export STANDIN_TAKEN=$dir/taken STANDIN_CALLS=$dir/calls
  status=0
  run_task "$id" "$min" "$max" "$step" "$count" "$tasks" "$records" "$dir/reports" 2>"$dir/log" || status=$?
  [ "$status" -eq 2 ] || fail "$name: exit $status, not 2"
  grep -qF -- "$message" "$dir/log" || fail "$name: no message with '$message': $(cat "$dir/log")"
  [ ! -e "$dir/calls" ] || fail "$name: velmora-batch was called"
  echo "ok: $name: exit 2 with its reason, nothing taken"
done

# Exit status through xargs: one task over 30 names of 20000 characters, so
# that xargs needs several velmora-batch calls; the marked names ask the
# stand-in for a status.
#   name | marks on the first and the last name | expected exit
long=$(printf 'x%.0s' $(seq 1 20000))
statuses=(
  "no file failed|-|-|0"
  "a file failed in the last call|-|exit-1|1"
  "a file failed in the first call only|exit-1|-|1"
  "a usage error in the last call only|-|exit-2|2"
  "a usage error first, a failed file last|exit-2|exit-1|2"
  "a failed file first, a usage error last|exit-1|exit-2|2"
)
for entry in "${statuses[@]}"; do
  IFS='|' read -r name first last expected <<<"$entry"
  dir=$work/status
  rm -rf "$dir"
  mkdir -p "$dir"
  : >"$dir/files.list"
  for i in $(seq 1 30); do
    mark=""
    [ "$i" -eq 1 ] && [ "$first" != - ] && mark=$first
    [ "$i" -eq 30 ] && [ "$last" != - ] && mark=$last
    printf '%s\0' "/archive/$long/n$i $mark.tif" >>"$dir/files.list"
  done
  export STANDIN_TAKEN=$dir/taken STANDIN_CALLS=$dir/calls
  status=0
  run_task 0 0 0 1 1 "" - "$dir/reports" "$dir/files.list" 2>"$dir/log" || status=$?
  calls=$(wc -l <"$dir/calls")
  [ "$calls" -ge 2 ] || fail "$name: xargs made $calls velmora-batch call(s); the test needs several"
  [ "$(tr -cd '\0' <"$dir/taken" | wc -c)" -eq 30 ] || fail "$name: not all 30 names taken"
  [ "$status" -eq "$expected" ] || fail "$name: exit $status, not $expected ($calls calls)"
  echo "ok: $name: exit $status over $calls velmora-batch calls"
done
echo "ok: velmora-batch-slurm.sh"

#!/usr/bin/env bash
# The README's GNU parallel recipe on this machine (local job slots instead of
# SSH logins) with a stand-in for velmora-batch (fake-velmora-batch.sh):
#   - scripts/paths-per-job.sh spreads a small list over every slot, and a
#     large one in jobs of at most 500 paths;
#   - every name is taken once, each job appends to its own report (job-{#});
#   - after a failed job is run again with --resume-failed, merge-reports.sh
#     keeps one row per name, the one of the second run.
# Skips (exit 77) without GNU parallel.
#   bash tests/scripts/test_parallel_recipe.sh <source folder>
set -euo pipefail
source_dir=$(realpath "$1")
per_job=$source_dir/scripts/paths-per-job.sh
merge=$source_dir/scripts/merge-reports.sh
standin=$(dirname "$(realpath "$0")")/fake-velmora-batch.sh

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
command -v parallel >/dev/null || { echo "SKIP: no GNU parallel (package parallel)"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset STANDIN_FIXED

# Paths per job: list length | slots | expected
sizes=("0|3|1" "10|3|1" "12|3|1" "13|3|2" "100|3|9" "100000|3|500" "100000|200|125")
for entry in "${sizes[@]}"; do
  IFS='|' read -r paths slots expected <<<"$entry"
  seq -f '/archive/p%g.tif' 1 "$paths" | head -n "$paths" | tr '\n' '\0' >"$work/sized.list"
  got=$(bash "$per_job" "$work/sized.list" "$slots")
  [ "$got" = "$expected" ] || fail "paths-per-job: $paths paths over $slots slots gave $got, not $expected"
done
echo "ok: paths-per-job.sh"

# Ten awkward names, one of them failing until fixed.
nl=$'\n'
names=("/a/plain.tif" "/a/with space.tif" "/a/comma,in.tif" "/a/quote\"d.tif" "/a/line${nl}break.tif"
  "/a/exit-1 fails first.tif" "/a/all, \"of\"${nl}it.TIF" "/a/p8.tif" "/a/p9.tif" "/a/p 10.tif")
printf '%s\0' "${names[@]}" >"$work/files.list"
slots=3
n=$(bash "$per_job" "$work/files.list" "$slots")
mkdir -p "$work/reports"
export STANDIN_TAKEN=$work/taken
recipe() {
  parallel -0 -a "$work/files.list" -j "$slots" --joblog "$work/jobs.log" -n "$n" "$@" \
    "$standin" --quiet --report "$work/reports/job-{#}.csv" {}
}
status=0
recipe || status=$?
[ "$status" -eq 1 ] || fail "parallel exited $status, not 1 (one failed job)"
jobs=$(($(wc -l <"$work/jobs.log") - 1))
[ "$jobs" -ge "$slots" ] || fail "$jobs jobs for $slots slots: a small list must reach every slot"
printf '%s\0' "${names[@]}" | sort -z >"$work/files.sorted"
sort -z "$work/taken" | cmp -s - "$work/files.sorted" || fail "not every name taken exactly once"
echo "ok: ${#names[@]} names in $jobs jobs of $n over $slots slots, each taken once"

# The failed job again, now succeeding: its report gets a second row.
: >"$work/taken"
STANDIN_FIXED=1 recipe --resume-failed || fail "the resumed run exited $?"
[ "$(tr -cd '\0' <"$work/taken" | wc -c)" -eq "$n" ] || fail "the resumed run did not take just the failed job's $n paths"
bash "$merge" "$work/reports"/job-*.csv >"$work/report.csv" || fail "merge-reports exited $?"
merged=$(<"$work/report.csv")$nl
for name in "${names[@]}"; do
  field=$name
  [[ $name == *[,\"$'\n']* ]] && field="\"${name//\"/\"\"}\""
  row="$field,100,50,saved,"
  rest=${merged//"$nl$row$nl"/}
  [ $(((${#merged} - ${#rest}) / (${#row} + 2))) -eq 1 ] || fail "not one saved row for $name in the merged report"
done
grep -q ',failed,' "$work/report.csv" && fail "the merged report kept the failed row of the first run"
rows=$(($(wc -l <"$work/report.csv") - 1 - 2)) # two names hold a line break
[ "$rows" -eq "${#names[@]}" ] || fail "the merged report has $rows rows for ${#names[@]} names"
echo "ok: resumed with --resume-failed, merged to one row per name, the last"

#!/usr/bin/env bash
# Merges velmora-batch reports (CSV, header path,bytes_before,bytes_after,status,reason)
# into one, on standard output: the header once, then one row per path, the
# last row found for it (reports in the order given, rows in file order), in
# the order the paths first appear. Quoted fields (commas, doubled quotes and
# line breaks inside quotes) are read as CSV; rows are written as they were.
#   bash scripts/merge-reports.sh reports/task-*.csv > report.csv
# Empty files are passed over. Exit status: 0 merged, 1 a report is not a
# velmora-batch report (other header, unfinished quoted field), 2 usage.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 REPORT.csv... > merged.csv" >&2
  exit 2
fi
for report in "$@"; do
  if [ ! -f "$report" ] || [ ! -r "$report" ]; then
    echo "merge-reports: cannot read $report" >&2
    exit 2
  fi
done

awk '
function complain(message) {
  printf "merge-reports: %s\n", message > "/dev/stderr"
  failed = 1
  exit 1
}
# The path of a complete row: the first field with its quoting undone.
function first_field(row,    rest, value, at) {
  if (substr(row, 1, 1) != "\"") {
    at = index(row, ",")
    return at ? substr(row, 1, at - 1) : row
  }
  rest = substr(row, 2)
  value = ""
  while (1) {
    at = index(rest, "\"")
    if (at == 0) complain(FILENAME ": unfinished quoted path in row " FNR)
    value = value substr(rest, 1, at - 1)
    if (substr(rest, at + 1, 1) != "\"") return value
    value = value "\""
    rest = substr(rest, at + 2)
  }
}
function quotes(text,    copy) {
  copy = text
  return gsub(/"/, "", copy)
}
FNR == 1 {
  if (pending != "") complain(previous ": unfinished quoted field at the end")
  if (header == "") {
    if (substr($0, 1, 5) != "path,") complain(FILENAME ": not a velmora-batch report (header \"" $0 "\")")
    header = $0
  }
  else if ($0 != header) complain(FILENAME ": header \"" $0 "\" is not \"" header "\"")
  previous = FILENAME
  next
}
{
  row = (pending == "") ? $0 : pending "\n" $0
  if (quotes(row) % 2) { pending = row; next }
  pending = ""
  if (row == "") next
  path = first_field(row)
  if (!(path in last)) order[++paths] = path
  last[path] = row
}
END {
  if (failed) exit 1
  if (pending != "") complain(previous ": unfinished quoted field at the end")
  if (header == "") exit 0
  print header
  for (i = 1; i <= paths; i++) print last[order[i]]
}' "$@"

#!/usr/bin/env bash
# velmora-batch across "machines" the way the README runs it: GNU parallel with
# two SSH logins feeding file lists to velmora-batch on shared storage, one
# report per job slot, merged at the end. Both logins are this machine: a
# private sshd on 127.0.0.1 at a free port, with throw-away host and user keys,
# reached under two host aliases. Needs root (sshd switches to the user it logs
# in); skips with exit 77 and the reason where that cannot be done.
#   bash tests/batch/test_batch_parallel_ssh.sh <velmora-batch>
set -euo pipefail
batch=$(realpath "$1")
files=24

skip() {
  echo "SKIP: $*"
  exit 77
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

[ "$(id -u)" -eq 0 ] || skip "sshd must start as root to log in"
sshd=$(command -v sshd || echo /usr/sbin/sshd)
[ -x "$sshd" ] || skip "no sshd (package openssh-server)"
command -v ssh >/dev/null || skip "no ssh (package openssh-client)"
command -v ssh-keygen >/dev/null || skip "no ssh-keygen (package openssh-client)"
command -v parallel >/dev/null || skip "no GNU parallel (package parallel)"
command -v convert >/dev/null || skip "no ImageMagick convert to make the TIFFs"
# sshd's privilege separation folder; the openssh-server package makes it at boot.
[ -d /run/sshd ] || mkdir -m 755 /run/sshd 2>/dev/null || skip "cannot make /run/sshd"

work=$(mktemp -d)
sshd_pid=""
cleanup() {
  [ -n "$sshd_pid" ] && kill "$sshd_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home
mkdir -p "$HOME" "$work/reports"

ssh-keygen -q -t ed25519 -N '' -f "$work/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$work/user_key"
cp "$work/user_key.pub" "$work/authorized_keys"

port_is_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

start_sshd() {
  cat >"$work/sshd_config" <<EOF
Port $1
ListenAddress 127.0.0.1
HostKey $work/host_key
AuthorizedKeysFile $work/authorized_keys
PidFile $work/sshd.pid
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
AllowUsers $(id -un)
UsePAM no
StrictModes no
MaxStartups 20
MaxSessions 20
EOF
  "$sshd" -D -e -f "$work/sshd_config" 2>>"$work/sshd.log" &
  sshd_pid=$!
}

cat_config() {
  cat >"$work/ssh_config" <<EOF
Host node1 node2
  HostName 127.0.0.1
  Port $1
  User $(id -un)
  IdentityFile $work/user_key
  IdentitiesOnly yes
  UserKnownHostsFile $work/known_hosts
  StrictHostKeyChecking yes
  BatchMode yes
  LogLevel ERROR
EOF
  echo "[127.0.0.1]:$1 $(cat "$work/host_key.pub")" >"$work/known_hosts"
}

port=""
for _ in 1 2 3 4 5; do
  candidate=$((20000 + RANDOM % 40000))
  port_is_free "$candidate" || continue
  start_sshd "$candidate"
  cat_config "$candidate"
  for _ in $(seq 50); do
    if ssh -F "$work/ssh_config" node1 true 2>/dev/null; then
      port=$candidate
      break
    fi
    kill -0 "$sshd_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$port" ] && break
  kill "$sshd_pid" 2>/dev/null || true
  sshd_pid=""
done
[ -n "$port" ] || { cat "$work/sshd.log" >&2; skip "sshd did not start on 127.0.0.1"; }
echo "sshd on 127.0.0.1:$port"

# Shared storage: one folder tree, names with blanks and commas included.
data=$work/data
mkdir -p "$data/a" "$data/b/deeper" "$data/c d"
convert -size 96x64 gradient:white-black -depth 8 -compress none "$work/grey.tif"
convert -size 64x80 gradient:red-blue -depth 8 -compress none "$work/colour.tif"
inputs=()
for n in $(seq 1 $files); do
  case $((n % 4)) in
  0) target="$data/a/scan $n.tif" ;;
  1) target="$data/b/deeper/page,$n.TIF" ;;
  2) target="$data/c d/p$n.tiff" ;;
  *) target="$data/b/p$n.tif" ;;
  esac
  if ((n % 2)); then cp "$work/grey.tif" "$target"; else cp "$work/colour.tif" "$target"; fi
  inputs+=("$target")
done

printf '1/node1\n1/node2\n' >"$work/logins"
# The file list goes to parallel, four files to a velmora-batch call; each job
# slot appends to a report of its own.
find "$data" -type f \( -iname '*.tif' -o -iname '*.tiff' \) -print0 |
  timeout 180 parallel -0 --sshloginfile "$work/logins" --ssh "ssh -F $work/ssh_config" \
    --joblog "$work/jobs.log" -n 4 \
    "$batch" --quiet --jobs 1 --report "$work/reports/slot-{%}.csv" {} ||
  fail "parallel or velmora-batch failed (exit $?)"

for host in node1 node2; do
  awk -F'\t' -v h="$host" 'NR > 1 && $2 == h { found = 1 } END { exit !found }' "$work/jobs.log" ||
    fail "no job ran on $host"
done

reports=("$work"/reports/slot-*.csv)
{
  head -n 1 "${reports[0]}"
  for r in "${reports[@]}"; do tail -n +2 "$r"; done
} >"$work/report.csv"

header=$(head -n 1 "$work/report.csv")
[ "$header" = "path,bytes_before,bytes_after,status,reason" ] || fail "merged report header: $header"
rows=$(($(wc -l <"$work/report.csv") - 1))
[ "$rows" -eq "$files" ] || fail "merged report has $rows rows for $files files"
for input in "${inputs[@]}"; do
  field=$input
  [[ $input == *,* ]] && field="\"$input\""
  count=$(grep -cF -- "$field," "$work/report.csv" || true)
  [ "$count" -eq 1 ] || fail "$input is in the merged report $count times"
  grep -F -- "$field," "$work/report.csv" | grep -q ',saved,$' || fail "$input was not saved"
  stem=${input%.*}
  reduced="$stem-reduced.${input##*.}"
  [ -s "$reduced" ] || fail "no result for $input"
  compare -metric AE "$input" "$reduced" null: 2>"$work/ae" || fail "pixels differ for $input: $(cat "$work/ae")"
done
made=$(find "$data" -name '*-reduced.*' | wc -l)
[ "$made" -eq "$files" ] || fail "$made results for $files files"
[ -z "$(find "$data" -name '.velmora-save-*')" ] || fail "temporary files left in the data"
echo "ok: $files files over 2 SSH logins, $(ls "$work"/reports | wc -l) slot reports merged, each file reduced once"

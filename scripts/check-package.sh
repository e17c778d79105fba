#!/usr/bin/env bash
# Checks a Velmora .deb the way a user meets it: unpacks it with dpkg -x into a
# throw-away folder tree, checks the installed layout and the declared
# dependencies, the manual pages and Debian's rules (lintian: no error), then
# starts the unpacked program (through its launcher link) with a throw-away home
# on the X display in $DISPLAY, or on a private Xvfb. The program must start,
# stay up, print nothing, and record its sample files.
#   bash scripts/check-package.sh [build/velmora_<version>_<arch>.deb]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deb=${1:-$(ls -1 "$root"/build/velmora_*.deb | tail -n 1)}
deb=$(realpath "$deb")
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

dpkg -x "$deb" "$work/unpacked"
usr=$work/unpacked/usr
program=$usr/lib/velmora
[ -x "$program/velmora" ] || fail "no program in lib/velmora"
[ "$(readlink "$usr/bin/velmora")" = ../lib/velmora/velmora ] || fail "bin/velmora is not the launcher link"
[ -x "$usr/bin/velmora" ] || fail "the launcher link leads nowhere"
for f in HAND-M.CUR drag.ico Samples/letter-3-pages-black-white.tif Samples/book-page-grey.tif \
  Samples/lake-photo-colour.tif; do
  [ -s "$program/$f" ] || fail "missing lib/velmora/$f"
done
[ -s "$usr/share/applications/velmora.desktop" ] || fail "no desktop entry"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$usr/share/applications/velmora.desktop" || fail "desktop entry not valid"
fi
[ -s "$usr/share/icons/hicolor/scalable/apps/velmora.svg" ] || fail "no scalable icon"
[ -s "$usr/share/icons/hicolor/256x256/apps/velmora.png" ] || fail "no bitmap icon"
depends=$(dpkg-deb -f "$deb" Depends)
# libtiff6, libjpeg62-turbo and libdeflate0 are the converter's: it links them
# from the system, so their security updates reach it.
for p in libtiff6 libjpeg62-turbo libdeflate0 libqt6widgets6 libqt6gui6 fonts-liberation; do
  grep -q "\b$p\b" <<<"$depends" || fail "package does not depend on $p"
done
echo "tree and dependencies: ok ($(cd "$work/unpacked" && find . -type f | wc -l) files)"

doc=$usr/share/doc/velmora
[ "$(gzip -dc "$doc/changelog.Debian.gz" | head -c 9)" = "velmora (" ] || fail "no Debian changelog"
grep -q '^Copyright: [0-9]' "$doc/copyright" || fail "the copyright file has no notice"
for page in velmora velmora-batch; do
  [ -s "$usr/share/man/man1/$page.1.gz" ] || fail "no manual page $page.1.gz"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$usr/share/man/man1/$page.1.gz" 2>&1 >"$work/$page.txt") ||
    fail "man cannot show $page.1.gz"
  [ -z "$warnings" ] || { echo "$warnings" >&2; fail "the manual page $page.1.gz has formatting warnings"; }
  grep -q "^NAME" "$work/$page.txt" || fail "the manual page $page.1.gz has no NAME section"
done
echo "changelog, copyright and manual pages: ok"

command -v lintian >/dev/null || fail "lintian is not installed (bash scripts/deps.sh test)"
if ! lintian --fail-on error "$deb" >"$work/lintian" 2>&1 || grep -q '^E: ' "$work/lintian"; then
  cat "$work/lintian" >&2
  fail "lintian reports errors (or could not check the package)"
fi
echo "lintian: no error ($(grep -c '^W: ' "$work/lintian" || true) warnings)"
grep '^W: ' "$work/lintian" || true

# The command-line program: beside the program, on PATH by a relative link,
# without Qt's GUI libraries, and reducing a sample file from the unpacked tree.
[ -x "$program/velmora-batch" ] || fail "no velmora-batch in lib/velmora"
[ "$(readlink "$usr/bin/velmora-batch")" = ../lib/velmora/velmora-batch ] ||
  fail "bin/velmora-batch is not the launcher link"
if readelf -d "$program/velmora-batch" | grep -Eq 'libQt6(Widgets|Gui)'; then
  fail "velmora-batch links Qt's GUI libraries"
fi
mkdir -p "$work/batch/in" "$work/batch/tmp"
cp "$program/Samples/book-page-grey.tif" "$work/batch/in/"
env -i PATH=/usr/bin:/bin HOME="$work/batch" TMPDIR="$work/batch/tmp" LANG=C.UTF-8 \
  "$usr/bin/velmora-batch" --quiet --report "$work/batch/report.csv" "$work/batch/in" >"$work/batch/out" 2>&1 ||
  { cat "$work/batch/out" >&2; fail "velmora-batch did not reduce a sample file"; }
[ -s "$work/batch/in/book-page-grey-reduced.tif" ] || fail "velmora-batch wrote no reduced file"
grep -q ',saved,$' "$work/batch/report.csv" || fail "velmora-batch's report has no saved row"
echo "velmora-batch: on PATH, no GUI libraries, reduced a sample file"

if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 77 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { export DISPLAY=:$n; break; }
  done
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.1; done
fi

home=$work/home
mkdir -p "$home/Desktop"
mkdir -m 700 "$work/runtime"
env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$work/runtime" \
  DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb LANG=C.UTF-8 "$usr/bin/velmora" >"$work/out" 2>"$work/err" &
app=$!
pids+=("$app")
recorded=""
for _ in $(seq 150); do
  kill -0 "$app" 2>/dev/null || { cat "$work/err" >&2; fail "the program ended at start"; }
  if grep -rqs '^Snapshot=.' "$home/.config"; then recorded=yes; break; fi
  sleep 0.1
done
[ -n "$recorded" ] || fail "the program did not record the sample files of lib/velmora/Samples"
sleep 1
kill -0 "$app" 2>/dev/null || { cat "$work/err" >&2; fail "the program ended after start"; }
if [ -s "$work/err" ] || [ -s "$work/out" ]; then
  cat "$work/out" "$work/err" >&2
  fail "the program printed messages at start"
fi
echo "unpacked program: started on $DISPLAY, recorded its sample files, printed nothing"

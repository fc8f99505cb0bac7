#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs the installed programs from another folder:
# they must find their library and shipped data beside their bin/ folder.
set -euo pipefail
build="$1"
root="$(mktemp -d)"
trap 'kill "${editor:-0}" 2>/dev/null || true; rm -rf "$root"' EXIT
prefix="$root/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install test: $*" >&2; exit 1; }
for f in bin/orvane bin/orvane-help bin/orvane-pack bin/orvane-tool lib/orvane/liborvane.so \
         share/orvane/data/orvane.hlp share/applications/orvane.desktop \
         share/icons/hicolor/48x48/apps/orvane.png share/icons/hicolor/256x256/apps/orvane.png; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/orvane.desktop" || fail "bad desktop entry"
fi

cd "$root"
# The codec front end loads the installed library.
head -c 100000 /dev/urandom > plain
seq 1 20000 >> plain
"$prefix/bin/orvane-pack" c plain packed || fail "orvane-pack c failed"
"$prefix/bin/orvane-pack" x packed unpacked || fail "orvane-pack x failed"
cmp -s plain unpacked || fail "the round trip through the installed library changed the file"

# The editor makes a missing data folder from the installed data.
mkdir -p config
printf '[ORVANE]\nPath=%s/maps/\n' "$root" > config/orvane.ini
ORVANE_PROFILE="$root/config/orvane.ini" QT_QPA_PLATFORM=offscreen "$prefix/bin/orvane" \
  >"$root/editor.log" 2>&1 &
editor=$!
for _ in $(seq 1 100); do
  [ -f "$root/maps/orvane.hlp" ] && break
  sleep 0.1
done
[ -f "$root/maps/orvane.hlp" ] || { cat "$root/editor.log" >&2; fail "no data folder made"; }
[ -d "$root/maps/am" ] || fail "no adventure folder made"
# The help file's pictures are installed beside it and come into the data folder with it.
pictures=$(grep -o 'src="[^"]*"' "$prefix/share/orvane/data/orvane.hlp" | sed 's/^src="//; s/"$//')
[ -n "$pictures" ] || fail "the installed help file names no pictures"
for p in $pictures; do
  [ -f "$prefix/share/orvane/data/$p" ] || fail "the installed help lacks $p"
  for _ in $(seq 1 50); do [ -f "$root/maps/$p" ] && break; sleep 0.1; done
  [ -f "$root/maps/$p" ] || fail "the data folder's help lacks $p"
done
kill -0 "$editor" 2>/dev/null || fail "the editor did not keep running"
echo "install test: passed"

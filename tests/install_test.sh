#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs the installed programs from another folder:
# they must find their library and shipped data beside their bin/ folder. The desktop entry and
# the AppStream metainfo installed with them must validate.
set -euo pipefail
build="$1"
src="$(cd "$(dirname "$0")/.." && pwd)"
root="$(mktemp -d)"
trap 'kill "${editor:-0}" 2>/dev/null || true; rm -rf "$root"' EXIT
prefix="$root/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install test: $*" >&2; exit 1; }
for f in bin/orvane bin/orvane-help bin/orvane-pack bin/orvane-tool lib/orvane/liborvane.so \
         share/orvane/data/orvane.hlp share/applications/orvane.desktop \
         share/icons/hicolor/48x48/apps/orvane.png share/icons/hicolor/256x256/apps/orvane.png \
         share/man/man1/orvane.1.gz share/man/man1/orvane-help.1.gz \
         share/man/man1/orvane-pack.1.gz share/man/man1/orvane-tool.1.gz \
         share/doc/velkor/copyright; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
desktop-file-validate "$prefix/share/applications/orvane.desktop" || fail "bad desktop entry"
grep -qx 'Exec=orvane %f' "$prefix/share/applications/orvane.desktop" \
  || fail "the desktop entry does not hand the program its file"
# The software centre's entry, checked without the network (its screenshots are web addresses).
metainfo=("$prefix"/share/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -eq 1 ] && [ -f "${metainfo[0]}" ] || fail "no single AppStream metainfo file"
appstreamcli validate --no-net --strict "${metainfo[0]}" >"$root/appstream.log" 2>&1 \
  || { cat "$root/appstream.log" >&2; fail "the AppStream metainfo does not validate"; }
grep -q '<project_license>MIT</project_license>' "${metainfo[0]}" || fail "no MIT licence in the metainfo"
grep -q '<launchable type="desktop-id">orvane.desktop</launchable>' "${metainfo[0]}" \
  || fail "the metainfo does not launch the installed desktop entry"
for shot in $(grep -o '/docs/[^<]*\.png' "${metainfo[0]}"); do
  [ -f "$src$shot" ] || fail "the metainfo shows $shot, which docs/ lacks"
done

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

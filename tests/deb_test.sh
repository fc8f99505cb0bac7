#!/usr/bin/env bash
# make deb's package, built from the build into a scratch folder: its control fields, the files
# it holds, and the programs unpacked into a scratch root running from there.
set -euo pipefail
build="$1"
version="$2"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT

fail() { echo "deb test: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$root/packages" >"$root/cpack.log" 2>&1 \
  || { cat "$root/cpack.log" >&2; fail "cpack failed"; }
debs=("$root"/packages/velkor_"$version"_*.deb)
[ -f "${debs[0]}" ] || { ls "$root/packages" >&2; fail "no velkor_${version}_*.deb was made"; }
deb="${debs[0]}"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = velkor ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "package version $(field Version)"
# The dependencies come from the libraries the programs link.
depends=$(field Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6multimedia6 \
  libopencv-core406 libopencv-imgproc406; do
  grep -qx "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' > "$root/files"
for f in /usr/bin/orvane /usr/bin/orvane-help /usr/bin/orvane-pack /usr/bin/orvane-tool \
         /usr/lib/orvane/liborvane.so /usr/share/orvane/data/orvane.hlp \
         /usr/share/orvane/data/item.dat /usr/share/orvane/data/sample/guardroom.dng \
         /usr/share/applications/orvane.desktop /usr/share/icons/hicolor/256x256/apps/orvane.png \
         /usr/share/man/man1/orvane.1.gz /usr/share/man/man1/orvane-tool.1.gz \
         /usr/share/doc/velkor/copyright; do
  grep -qx "$f" "$root/files" || fail "the package lacks $f"
done
[ -n "$(grep -x '/usr/share/metainfo/.*\.metainfo\.xml' "$root/files")" ] \
  || fail "the package lacks its AppStream metainfo"
# Nothing of the build tree: no test program, benchmark or build-only helper.
if grep -E 'orvane_tests|orvane_bench|tilegen|samplegen|orvane-icons|/usr/include' "$root/files"; then
  fail "the package holds files of the build alone"
fi

# Unpacked into a scratch root, the programs find their library and data there.
dpkg -x "$deb" "$root/unpacked"
usr="$root/unpacked/usr"
[ "$("$usr/bin/orvane" --version | head -1)" = "orvane (Velkor) $version" ] \
  || fail "the packaged orvane --version does not answer"
head -c 50000 /dev/urandom > "$root/plain"
"$usr/bin/orvane-pack" c "$root/plain" "$root/packed" || fail "the packaged orvane-pack c failed"
"$usr/bin/orvane-pack" x "$root/packed" "$root/unpacked-plain" || fail "orvane-pack x failed"
cmp -s "$root/plain" "$root/unpacked-plain" || fail "the packaged library changed the file"
if readelf -S "$usr/bin/orvane" | grep -q '\.debug_info'; then
  fail "the packaged orvane keeps its debugging information"
fi
echo "deb test: passed"

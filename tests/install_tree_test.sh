#!/usr/bin/env bash
# make install and make uninstall (scripts/install-tree) on a prefix that already holds a few
# things of its own: the install puts stripped programs there, and the uninstall takes away what
# the installs put there and the folders they made, and nothing else.
set -euo pipefail
build="$(cd "$1" && pwd)"
src="$(cd "$(dirname "$0")/.." && pwd)"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
prefix="$root/prefix"
record="$root/installed-files.txt"

fail() { echo "install tree test: $*" >&2; exit 1; }

# The prefix before: a program of someone else's in bin/, an empty man folder, a menu folder.
mkdir -p "$prefix/bin" "$prefix/share/man/man1" "$prefix/share/applications"
echo '#!/bin/sh' > "$prefix/bin/other-program"
before=$(cd "$prefix" && find . | sort)

bash "$src/scripts/install-tree" install "$build" "$prefix" "$record" >/dev/null
# Installed again, as after a rebuild: the folders it finds now are still the first one's.
bash "$src/scripts/install-tree" install "$build" "$prefix" "$record" >/dev/null

for program in orvane orvane-help orvane-pack orvane-tool; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program was not installed"
done
for f in "$prefix/bin/orvane" "$prefix/bin/orvane-tool" "$prefix/lib/orvane/liborvane.so"; do
  if readelf -S "$f" | grep -qE '\.debug_info|\.symtab'; then
    fail "${f#"$prefix/"} was installed with its symbols and debugging information"
  fi
done
"$prefix/bin/orvane" --version >/dev/null || fail "the stripped editor does not run"
grep -qx "$prefix/bin/orvane" "$record" || fail "the record lacks bin/orvane"
grep -qx "$prefix/share/man/" "$record" && fail "the record calls share/man a folder of its own"
grep -qx "$prefix/share/orvane/" "$record" || fail "the record lacks the folder share/orvane it made"

# A file of the user's inside a folder the install made keeps that folder.
echo mine > "$prefix/share/orvane/data/my-notes.txt"
bash "$src/scripts/install-tree" uninstall "$build" "$record" >"$root/uninstall.log"
[ -f "$prefix/share/orvane/data/my-notes.txt" ] || fail "the uninstall removed a file of the user's"
grep -q "kept $prefix/share/orvane/data/" "$root/uninstall.log" || fail "the kept folder was not told"
rm "$prefix/share/orvane/data/my-notes.txt"
rmdir "$prefix/share/orvane/data" "$prefix/share/orvane"
[ -e "$record" ] && fail "the record is still there after the uninstall"

after=$(cd "$prefix" && find . | sort)
if [ "$before" != "$after" ]; then
  diff <(echo "$before") <(echo "$after") >&2 || true
  fail "the uninstall did not leave the prefix as it was"
fi

# Nothing was installed from here any more: the next uninstall says so and fails.
if bash "$src/scripts/install-tree" uninstall "$build" "$record" 2>/dev/null; then
  fail "an uninstall without a record succeeded"
fi
echo "install tree test: passed"

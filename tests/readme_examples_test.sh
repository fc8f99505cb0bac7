#!/usr/bin/env bash
# The README's command-line examples, run as a user copies them: every fenced block that starts
# with "S=~/Orvane/sample" runs in a folder of its own, with the built programs first on PATH and
# the sample module where the editor's first start puts it. Any failing line fails the test.
set -euo pipefail
build="$(cd "$1" && pwd)"
src="$(cd "$(dirname "$0")/.." && pwd)"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT

fail() { echo "readme examples test: $*" >&2; exit 1; }

mkdir -p "$root/home/Orvane"
cp -R "$build/share/orvane/data/sample" "$root/home/Orvane/sample"

python3 - "$src/README.md" "$root/blocks" <<'EOF'
import os, sys
lines = open(sys.argv[1]).read().split("\n")
os.makedirs(sys.argv[2])
block, n = None, 0
for line in lines:
    if line.startswith("```"):
        if block is not None and block and block[0].startswith("S=~/Orvane/sample"):
            n += 1
            with open(os.path.join(sys.argv[2], f"{n}.sh"), "w") as f:
                f.write("\n".join(block) + "\n")
        block = [] if block is None else None
    elif block is not None:
        block.append(line)
EOF

blocks=("$root"/blocks/*.sh)
[ -f "${blocks[0]}" ] || fail "the README has no example block that starts with S=~/Orvane/sample"
for block in "${blocks[@]}"; do
  work="$root/work-$(basename "$block" .sh)"
  mkdir "$work"
  if ! (cd "$work" && HOME="$root/home" PATH="$build/bin:$PATH" ORVANE_PROFILE=/nonexistent/orvane.ini \
        bash -euo pipefail -x "$block") >"$work.log" 2>&1; then
    cat "$work.log" >&2
    fail "an example of the README fails (block $(basename "$block" .sh))"
  fi
done
echo "readme examples test: passed"

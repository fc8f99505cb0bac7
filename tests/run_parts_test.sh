#!/usr/bin/env bash
# make run builds what the editor needs and nothing of the tests or benchmarks: the build graph
# below its target run_parts.
set -euo pipefail
build="$1"
src="$(cd "$(dirname "$0")/.." && pwd)"

fail() { echo "run parts test: $*" >&2; exit 1; }

inputs=$(ninja -C "$build" -t inputs run_parts)
for needed in "$src/app/main.cpp" "$src/help/help_main.cpp" lib/orvane/liborvane.so \
              "$src/data/tilegen/tilegen_main.cpp" "$src/data/samplegen/samplegen_main.cpp"; do
  grep -qxF "$needed" <<<"$inputs" || fail "make run does not build $needed"
done
if grep -E "^$src/(tests|bench|fuzz)/|gtest|benchmark" <<<"$inputs"; then
  fail "make run builds these for the tests or benchmarks"
fi
echo "run parts test: passed"

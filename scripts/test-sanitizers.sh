#!/usr/bin/env bash
# Builds the logic, the control servers and their tests twice, with the address and
# undefined-behaviour sanitizers and with the thread sanitizer (clang, no Qt), and runs the unit,
# server and fuzz-corpus tests under each. Any sanitizer report fails its test: the test presets
# set halt_on_error and a failing exit code.
set -euo pipefail
cd "$(dirname "$0")/.."
for preset in asan tsan; do
  echo "== sanitizer build: $preset" >&2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" -L '^(unit|server|fuzz)$'
done

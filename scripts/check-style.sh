#!/usr/bin/env bash
# The tree's style: every C++ file as .clang-format writes it, and no .clang-tidy finding in src/.
#   scripts/check-style.sh format   only the formatting (no build needed)
#   scripts/check-style.sh tidy     only clang-tidy, against build/ci's compile commands
#   scripts/check-style.sh          both
# clang-format -i on a file, or on every file listed by `git ls-files`, writes the style.
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-all}

if [[ $what == format || $what == all ]]; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc')
  if ! clang-format --dry-run --Werror "${files[@]}"; then
    echo "check-style: files differ from .clang-format; clang-format -i them" >&2
    exit 1
  fi
  echo "check-style: ${#files[@]} files formatted as .clang-format says"
fi

if [[ $what == tidy || $what == all ]]; then
  if [[ ! -f build/ci/compile_commands.json ]]; then
    echo "check-style: build/ci/compile_commands.json is missing; build the ci preset first" >&2
    exit 1
  fi
  # The Qt sources need their generated headers: the ci build makes them.
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  if ! run-clang-tidy -p build/ci -quiet -j "$(nproc)" "^$PWD/src/.*\.cpp$" >"$log" 2>&1; then
    grep -E 'error:|warning:' -A3 "$log" >&2 || cat "$log" >&2
    echo "check-style: clang-tidy found the above in src/" >&2
    exit 1
  fi
  echo "check-style: clang-tidy clean over src/ ($(grep -c '"file": "'"$PWD"'/src/' build/ci/compile_commands.json) files)"
fi

#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The web engine refuses its sandbox as root; only tests and the run script turn it off.
if [[ $(id -u) -eq 0 ]]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
scripts/check-style.sh format
cmake --preset ci
cmake --build --preset ci
# The benchmarks' programs stay out of the default build; built here so that they keep building.
cmake --build --preset ci --target control_bench lanternvale_traced bare_view bare_handoff x_watch
scripts/check-style.sh tidy
# Every test runs once: a failure has found something. A failed window test leaves its screen
# in build/ci/test-failures and prints what it waited for and what it saw.
# Window tests listen on fixed ports and use the web engine's profile: a machine that runs
# several checkouts' tests names one lock file in LV_TEST_LOCK to take turns.
if [[ -n ${LV_TEST_LOCK:-} ]]; then
  flock "$LV_TEST_LOCK" ctest --preset ci "$@"
else
  ctest --preset ci "$@"
fi
scripts/test-sanitizers.sh
scripts/test-windows.sh  # the Windows build of the logic, the servers and the Windows code, under Wine

#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The web engine refuses its sandbox as root; only tests and the run script turn it off.
if [[ $(id -u) -eq 0 ]]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
cmake --preset ci
cmake --build --preset ci
# Window tests drive a real window manager and tray host; one that loses a race with them is
# run again (at most five runs), so a test fails only when it fails every time.
ctest --preset ci --repeat until-pass:5 "$@"
scripts/test-sanitizers.sh
scripts/test-windows.sh  # the Windows build of the logic, the servers and the Windows code, under Wine

#!/usr/bin/env bash
# Builds the client, starts the bundled demo publisher on loopback and runs the client
# against it. The publisher stops when the client ends. Only the program is built (with what it
# needs: its libraries, the baked pictures, the icon beside it), not the tests or the tools.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default
cmake --build --preset default --target lanternvale

port=18580
python3 -m http.server --bind 127.0.0.1 --directory demo/site "$port" >/dev/null 2>&1 &
publisher=$!
trap 'kill "$publisher" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && break
  sleep 0.1
done

if [[ $(id -u) -eq 0 ]]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
status=0
build/default/src/lanternvale "$@" || status=$?
exit "$status"

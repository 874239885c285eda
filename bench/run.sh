#!/usr/bin/env bash
# Builds the benchmark targets and prints the figures against their baselines.
# Usage: bench/run.sh [runs]   (default 5 measured runs, each figure after one warm-up)
# Parts: BENCH_PARTS="control windowed tray road" (default all four).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
parts=${BENCH_PARTS:-control windowed tray road}
tray_seconds=${BENCH_TRAY_SECONDS:-30}
build=$root/build/ci
cd "$root"

[[ -f $build/build.ninja ]] || cmake --preset ci >/dev/null
targets=(control_bench)
[[ $parts == *windowed* || $parts == *tray* || $parts == *road* ]] && targets+=(lanternvale_traced bare_view x_watch x_ready)
[[ $parts == *road* ]] && targets+=(bare_handoff)
build_log=$(mktemp)
if ! cmake --build --preset ci --target "${targets[@]}" >"$build_log" 2>&1; then
  cat "$build_log" >&2
  echo "bench/run.sh: the benchmark targets did not build" >&2
  exit 1
fi
rm -f "$build_log"

results=$(mktemp)
logs=$(mktemp -d)
server_pid=""
cleanup() {
  if [[ -n $server_pid ]]; then
    kill "$server_pid" 2>/dev/null || true
    # Its status is that of our own TERM; under `set -e` it would become the script's.
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -f "$results"
}
trap cleanup EXIT

if [[ $parts == *control* ]]; then
  echo "control servers: $runs runs of 10000 round trips and 2000 connections, 64-client stops..." >&2
  # The server's debug lines go to standard error, as in the program; kept out of the table.
  "$build/bench/control_bench" "$runs" 10000 2000 2>"$logs/control.err" >>"$results"
fi

if [[ $parts == *road* ]]; then
  # Before the demo site is served: the road serves its own pages on the same port.
  echo "road: $runs alternating rounds of the program and the bare browser, click to game page..." >&2
  "$root/tests/support/xsession.sh" -- python3 "$root/bench/road.py" \
    "$build/bench/lanternvale_traced" "$build/bench/bare_view" "$build/bench/x_watch" "$runs" \
    "$build/bench/bare_handoff" \
    2>"$logs/road.err" >>"$results"
fi

if [[ $parts == *windowed* || $parts == *tray* ]]; then
  # The start page's host, serving the demo site, unless something already listens there.
  if ! (exec 3<>/dev/tcp/127.0.0.1/18580) 2>/dev/null; then
    python3 -m http.server --bind 127.0.0.1 18580 --directory "$root/demo/site" >"$logs/http.log" 2>&1 &
    server_pid=$!
    for _ in $(seq 100); do (exec 3<>/dev/tcp/127.0.0.1/18580) 2>/dev/null && break; sleep 0.1; done
  else
    echo "note: port 18580 already serves; using that server" >&2
  fi
fi
if [[ $parts == *windowed* ]]; then
  echo "windows: $runs rounds of program, bare start page, bare game page..." >&2
  "$root/tests/support/xsession.sh" -- python3 "$root/bench/windowed.py" \
    "$build/bench/lanternvale_traced" "$build/bench/bare_view" "$runs" "$build/bench/x_watch" >>"$results"
fi
if [[ $parts == *tray* ]]; then
  # With a tray host, so that the hide button hides the game window into the tray.
  echo "quiet tray: ${tray_seconds} s each of the game page shown, hidden, and the bare browser..." >&2
  LV_X_READY=$build/tests/x_ready "$root/tests/support/xsession.sh" tray -- python3 "$root/bench/windowed.py" \
    --cpu "$build/bench/lanternvale_traced" "$build/bench/bare_view" "$tray_seconds" >>"$results"
fi

echo
echo "Machine: $(nproc) cores, $(awk '/model name/{$1=$2=$3="";print;exit}' /proc/cpuinfo | sed 's/^ *//'), load $(cut -d' ' -f1-3 /proc/loadavg)"
awk -F'\t' 'BEGIN { printf "%-50s %12s %12s %8s  %s\n", "figure", "ours", "baseline", "ratio", "unit" }
  { ratio = ($3 != "-" && $3 + 0 != 0 && $2 != "-") ? sprintf("%.2f", $2 / $3) : "-"
    printf "%-50s %12s %12s %8s  %s\n", $1, $2, $3, ratio, $4 }' "$results"
echo "(logs in $logs)"

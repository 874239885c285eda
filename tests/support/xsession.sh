#!/usr/bin/env bash
# Runs a command inside a private X session: Xvfb on a free display, optionally a window
# manager (wm) and a tray host (tray). Usage: xsession.sh [wm] [tray] -- command args...
# The session has its own HOME. Everything started here is stopped by process id at the end.
set -uo pipefail
want_wm=0 want_tray=0
while [[ $# -gt 0 && "$1" != "--" ]]; do
  case "$1" in
    wm) want_wm=1 ;;
    tray) want_tray=1 ;;
    *) echo "xsession.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
shift  # the --

runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
# A private home: the browser profile, the desktop shortcut and caches stay inside the test.
export HOME=$runtime/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
mkdir -p "$HOME/Desktop" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
pids=()
cleanup() {
  for ((i=${#pids[@]}-1; i>=0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$runtime"
}
trap cleanup EXIT

# Two sessions starting at the same moment can pick the same display number; the loser exits
# with "server already running". Try again until one start reports its display.
display=""
for attempt in $(seq 10); do
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -noreset -nolisten tcp -screen 0 1920x1080x24 >"$runtime/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 300); do
    read -r -t 0.1 display <&"$fd" && break
    kill -0 "$xvfb" 2>/dev/null || break
  done
  exec {fd}>&-
  if [[ -n "$display" ]]; then
    pids+=("$xvfb")
    break
  fi
  kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null
  sleep "0.$((RANDOM % 5 + 1))"
done
if [[ -z "$display" ]]; then
  echo "xsession.sh: Xvfb did not start" >&2
  cat "$runtime/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

if [[ $want_wm -eq 1 ]]; then
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 300); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
fi
if [[ $want_tray -eq 1 ]]; then
  trayer --edge bottom --align right --widthtype request --height 32 >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 300); do xprop -root 2>/dev/null | grep -q '_NET_SYSTEM_TRAY_S0' && break
    xdotool search --class trayer >/dev/null 2>&1 && break; sleep 0.1; done
fi

if [[ $(id -u) -eq 0 ]]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
"$@"

#!/usr/bin/env bash
# Runs a command inside a private X session: Xvfb on a free display, optionally a window
# manager (wm), a tray host (tray) and a private session bus (dbus; without it the command has
# no session bus at all). Usage: xsession.sh [wm] [tray] [dbus] [wayland] -- command args...
# wayland: a Wayland session instead: weston with XWayland and no tray host (its X window
# manager is the compositor's), drawing into a window of the private Xvfb, whose pointer and
# keyboard are its seat. The command sees WAYLAND_DISPLAY, XDG_SESSION_TYPE and DISPLAY (the
# XWayland display) as on a Wayland desktop, LV_INPUT_DISPLAY, the Xvfb display that input
# goes to (xdotool there; weston takes the pointer's motion relative, so move to 0,0 first),
# and LV_DESKTOP_COLOUR, the desktop's plain colour (#rrggbb).
# The session has its own HOME. Everything started here is stopped by process id at the end.
# LV_XVFB_SCREEN sets the screen (default 1920x1080x24); LV_XFT_DPI publishes that Xft.dpi in the
# X resources, as a desktop scaled by its settings does.
set -uo pipefail
want_wm=0 want_tray=0 want_dbus=0 want_wayland=0
while [[ $# -gt 0 && "$1" != "--" ]]; do
  case "$1" in
    wm) want_wm=1 ;;
    tray) want_tray=1 ;;
    dbus) want_dbus=1 ;;
    wayland) want_wayland=1 ;;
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

if [[ $want_wayland -eq 1 ]] && [[ $want_wm -eq 1 || $want_tray -eq 1 ]]; then
  echo "xsession.sh: wayland brings its own window manager and no tray host" >&2
  exit 2
fi
if [[ $want_wayland -eq 1 && ! -x "${LV_X_READY:-}" ]]; then
  echo "xsession.sh: LV_X_READY must name the built x_ready helper (tests/support/x_ready.cpp)" >&2
  exit 2
fi

start_xvfb() {
  # Two sessions starting at the same moment can pick the same display number; the loser exits
  # with "server already running". Try again until one start reports its display.
  local display="" attempt fd xvfb
  for attempt in $(seq 10); do
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -noreset -nolisten tcp -screen 0 "${LV_XVFB_SCREEN:-1920x1080x24}" >"$runtime/xvfb.log" 2>&1 &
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
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE DBUS_SESSION_BUS_ADDRESS
}

# Weston on a socket of its own, 1920x1080 in a window of the Xvfb (its headless backend has no
# seat, and XWayland aborts on X test input without one), drawn by its CPU renderer, one plain
# desktop colour and no panel; --debug allows its screenshooter. It starts XWayland when the
# first X client connects and says which display that is in its log.
start_weston() {
  local colour=2060a0 socket="lv-wayland-$$" display=""
  printf '[shell]\nbackground-color=0xff%s\npanel-position=none\nlocking=false\n' "$colour" \
    >"$runtime/weston.ini"
  weston --backend=x11-backend.so --use-pixman --width=1920 --height=1080 --xwayland \
    --socket="$socket" --idle-time=0 --debug --config="$runtime/weston.ini" \
    --log="$runtime/weston.log" >"$runtime/weston.out" 2>&1 &
  pids+=($!)
  for _ in $(seq 300); do
    display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$runtime/weston.log" 2>/dev/null)
    [[ -n "$display" && -S "$XDG_RUNTIME_DIR/$socket" ]] && break
    kill -0 "${pids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -z "$display" || ! -S "$XDG_RUNTIME_DIR/$socket" ]]; then
    echo "xsession.sh: weston did not offer its socket $socket and an X display within 30 s" >&2
    cat "$runtime/weston.out" "$runtime/weston.log" >&2
    exit 1
  fi
  export LV_INPUT_DISPLAY=$DISPLAY
  export WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland DISPLAY=$display
  export LV_DESKTOP_COLOUR="#$colour"
  # The first X client starts XWayland; ready once the compositor's window manager is there.
  if ! "$LV_X_READY" xwm 30; then cat "$runtime/weston.log" >&2; exit 1; fi
}

start_xvfb
if [[ -n "${LV_XFT_DPI:-}" ]]; then
  xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$LV_XFT_DPI" || exit 1
fi
[[ $want_wayland -eq 1 ]] && start_weston

# The window manager and the tray host are ready when the X server says so (x_ready asks it for
# the manager's check window and the tray selection's owner), not after some time.
if [[ $want_wm -eq 1 || $want_tray -eq 1 ]] && [[ ! -x "${LV_X_READY:-}" ]]; then
  echo "xsession.sh: LV_X_READY must name the built x_ready helper (tests/support/x_ready.cpp)" >&2
  exit 2
fi
if [[ $want_wm -eq 1 ]]; then
  openbox --sm-disable >"$runtime/openbox.log" 2>&1 &
  pids+=($!)
  if ! "$LV_X_READY" wm 30; then cat "$runtime/openbox.log" >&2; exit 1; fi
fi
if [[ $want_tray -eq 1 ]]; then
  trayer --edge bottom --align right --widthtype request --height 32 >"$runtime/trayer.log" 2>&1 &
  pids+=($!)
  if ! "$LV_X_READY" tray 30; then cat "$runtime/trayer.log" >&2; exit 1; fi
fi

# What a failed test leaves behind: the screen as it was and the windows on it.
report_failure() {
  local dir=${LV_FAILURE_DIR:-$PWD} name
  name=$(basename "$1")-$(date +%H%M%S)-$$
  mkdir -p "$dir"
  if [[ $want_wayland -eq 1 ]]; then
    # What the compositor shows (XWayland's root window holds no picture of it).
    local shots
    shots=$(mktemp -d)
    (cd "$shots" && weston-screenshooter >/dev/null 2>&1) &&
      mv "$shots"/*.png "$dir/$name.png" 2>/dev/null &&
      echo "xsession.sh: the command failed; the screen is in $dir/$name.png" >&2
    rm -rf "$shots"
  elif import -window root "$dir/$name.png" 2>/dev/null; then
    echo "xsession.sh: the command failed; the screen is in $dir/$name.png" >&2
  fi
  echo "xsession.sh: mapped windows (id x,y width x height name):" >&2
  for wid in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$wid" 2>/dev/null)"
    echo "  $wid ${X:-?},${Y:-?} ${WIDTH:-?}x${HEIGHT:-?} $(xdotool getwindowname "$wid" 2>/dev/null)" >&2
  done
}

if [[ $(id -u) -eq 0 ]]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
if [[ $want_dbus -eq 1 ]]; then
  # The bus ends with the command, and with it whatever the test registered there. It starts no
  # service of the machine's on demand: the test decides which names have an owner, whatever
  # notification daemon happens to be installed.
  cat > "$runtime/session-bus.conf" <<BUS
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=$runtime</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
BUS
  dbus-run-session --config-file="$runtime/session-bus.conf" -- "$@"
else
  "$@"
fi
status=$?
[[ $status -eq 0 ]] || report_failure "$1"
exit $status

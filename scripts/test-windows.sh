#!/usr/bin/env bash
# Cross-builds the logic library, the control servers, the Windows platform code and their tests
# for 64-bit Windows with MinGW-w64 and runs them under Wine in a private, throw-away prefix; the
# Windows shell's program is also built for 32-bit Windows, which cannot run here (warnings are
# errors in both), and the players' installer for both (the installer test signs, verifies and
# runs them). Extra arguments go to ctest (for example -L windows). Set LV_WINDOWS_X86=1 to
# compile and link the whole 32-bit build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64
cmake --build --preset windows-x64 --target installer
cmake --preset windows-x86 >/dev/null
if [[ "${LV_WINDOWS_X86:-0}" == 1 ]]; then
  cmake --build --preset windows-x86
else
  cmake --build --preset windows-x86 --target lanternvale
fi
cmake --build --preset windows-x86 --target installer

# Wine takes the ANSI code page (936, the one our players' pages are written in) and the character set of
# file names from the locale: compile zh_CN.UTF-8 once into the build tree.
locales="$PWD/build/windows-x64/wine-locale"
if [[ ! -d "$locales/zh_CN.UTF-8" ]]; then
  mkdir -p "$locales"
  localedef -i zh_CN -f UTF-8 "$locales/zh_CN.UTF-8"
fi
export LV_WINE_LOCPATH="$locales" LV_WINE_LOCALE=zh_CN.UTF-8

# A private prefix and home, so nothing of the user's own Wine setup is read or changed.
wine_root=$(mktemp -d "${TMPDIR:-/tmp}/lanternvale-wine.XXXXXX")
export WINEPREFIX="$wine_root/prefix" HOME="$wine_root/home"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME" "$WINEPREFIX"

wine=cmake/toolchains/wine-run.sh
wineserver=/usr/lib/wine/wineserver
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$wine_root"
}
trap cleanup EXIT

# Create the prefix, switch it to the windowless display driver, and restart it so that its
# desktop comes up with that driver (otherwise every first COM call of a test process waits for
# a desktop that cannot start). Then keep one wineserver for every test process, and start the
# background services and the desktop here, with their output going nowhere, not inside a test
# whose output CTest reads to the end.
start=$SECONDS
"$wineserver" -p >/dev/null 2>&1
"$wine" wineboot -i >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
"$wineserver" -k
"$wineserver" -w
"$wineserver" -p >/dev/null 2>&1
"$wine" rundll32.exe user32.dll,GetDesktopWindow >/dev/null 2>&1
echo "Wine prefix ready in $((SECONDS - start)) s" >&2

# Wine's error channel stays on for the tests: a program that Wine cannot start then says why,
# instead of ending with status 1 and no output at all (which is how the address clash that
# wine-run.sh now avoids was found).
export WINEDEBUG=-all,err+all
ctest --preset windows-x64 "$@"

#!/usr/bin/env bash
# Runs one Windows program under 64-bit Wine, quietly and without windows: the emulator that
# CTest puts in front of every test of the Windows build. scripts/test-windows.sh prepares the
# private WINEPREFIX and HOME and keeps a wineserver running; the defaults below only make a
# hand-run ctest quiet as well.
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml,winemenubuilder.exe=}"
# The ANSI code page our players' pages are written in (936) follows the locale. Wine also takes the
# character set of file names from it, so the locale must exist: test-windows.sh compiles it
# into a folder of its own and passes that folder in LV_WINE_LOCPATH.
# Without address randomization: Wine maps Windows' shared user data at a fixed address, and
# this Wine (built without its preloader, which would reserve that address first) now and then
# found something placed there ("failed to map the shared user data: c0000018", status 1 before
# the program started, in about one suite in fifteen).
setarch "$(uname -m)" --addr-no-randomize \
  env LC_ALL="${LV_WINE_LOCALE:-zh_CN.UTF-8}" ${LV_WINE_LOCPATH:+LOCPATH="$LV_WINE_LOCPATH"} \
  /usr/lib/wine/wine64 "$@"
status=$?
# A test that fails before its program printed anything shows no output at all; this line then
# tells a Wine that could not start the program from a test that failed.
if [[ $status -ne 0 ]]; then
  echo "wine-run: /usr/lib/wine/wine64 $* ended with status $status" >&2
fi
exit $status

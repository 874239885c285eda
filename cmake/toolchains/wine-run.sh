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
exec env LC_ALL="${LV_WINE_LOCALE:-zh_CN.UTF-8}" ${LV_WINE_LOCPATH:+LOCPATH="$LV_WINE_LOCPATH"} \
  /usr/lib/wine/wine64 "$@"

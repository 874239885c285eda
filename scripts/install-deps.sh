#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, and the Windows
# shell's browser SDK. Idempotent: what is already present is left alone, and nothing is fetched
# when everything is there.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-webengine-dev qt6-webchannel-dev libasio-dev libgtest-dev libgmock-dev
  # run: the demo publisher and fonts for the pages and the skins
  python3 fonts-noto-cjk
  # tests: a virtual display, a window manager, a tray host, input and screenshots
  xvfb xauth openbox trayer xdotool imagemagick x11-utils
)
if [[ -f "$(dirname "$0")/extra-packages.txt" ]]; then
  while read -r pkg _; do
    [[ -n "$pkg" && "$pkg" != \#* ]] && packages+=("$pkg")
  done < "$(dirname "$0")/extra-packages.txt"
fi

missing=()
for pkg in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
if [[ ${#missing[@]} -gt 0 ]]; then
  sudo=()
  if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The Windows shell's browser SDK, through the machine's NuGet client, pinned and checked. A
# machine without that client builds and runs the Linux client all the same.
if command -v dotnet >/dev/null; then
  "$(dirname "$0")/fetch-browser-sdk.sh" >/dev/null
else
  echo "install-deps: no dotnet client here; the Windows shell's browser SDK is not fetched" >&2
fi

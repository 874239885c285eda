#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need. Idempotent: packages
# already present are left alone, and nothing is fetched when everything is there.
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
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

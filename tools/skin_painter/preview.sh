#!/usr/bin/env bash
# Lays the skin pictures out as the three windows place them, over each window's background
# (fuchsia for the launcher, blue for the countdown, black for the game title bar), so that the
# artwork can be judged as a whole. Needs ImageMagick. Usage: preview.sh <images folder> <out folder>
set -euo pipefail
images=$1
out=$2
mkdir -p "$out"
cd "$images"
convert -size 1127x621 xc:'#ff00ff' launcher/background.png -composite \
  launcher/notice.png -geometry +600+573 -composite \
  launcher/minimize.png -geometry +1020+143 -composite \
  launcher/close.png -geometry +1064+143 -composite \
  launcher/clear_cache.png -geometry +1002+570 -composite "$out/launcher.png"
# The title bar of a 1204-pixel-wide game window: texture stretched left of the button panel.
panel=$((1204 - 2 - 422))
convert -size 1204x49 xc:black \( game/title_texture.png -resize "$((panel - 2))x45!" \) -geometry +2+2 -composite \
  game/title_figure.png -geometry +2+2 -composite game/title_logo.png -geometry +76+4 -composite \
  game/buttons_texture.png -geometry +"$panel"+2 -composite \
  game/change_server_normal.png -geometry +"$((panel + 0))"+20 -composite \
  game/refresh_normal.png -geometry +"$((panel + 85))"+20 -composite \
  game/hide_normal.png -geometry +"$((panel + 170))"+20 -composite \
  game/minimize_normal.png -geometry +"$((panel + 300))"+4 -composite \
  game/maximize_normal.png -geometry +"$((panel + 329))"+4 -composite \
  game/close_normal.png -geometry +"$((panel + 358))"+4 -composite "$out/game_title.png"
convert -size 350x133 xc:blue countdown/plaque.png -geometry +32+32 -composite \
  countdown/arrow_up_left.png -geometry +6+8 -composite countdown/arrow_up_right.png -geometry +293+9 -composite \
  countdown/arrow_down_right.png -geometry +271+78 -composite countdown/arrow_down_left.png -geometry +6+62 -composite \
  \( countdown/close_normal.png -resize '34x34!' \) -geometry +20+20 -composite "$out/countdown.png"
echo "wrote $out/launcher.png, $out/game_title.png, $out/countdown.png"

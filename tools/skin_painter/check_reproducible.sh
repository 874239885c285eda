#!/usr/bin/env bash
# Paints the skins and the theme icons into a scratch folder and compares them, byte for byte,
# with the committed pictures and resource list. Usage: check_reproducible.sh <skin_painter> <source dir>
set -euo pipefail
painter=$1
source_dir=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/skins/images" "$scratch/icons"
"$painter" "$scratch/skins/images" "$scratch/icons"
diff -r "$source_dir/src/skins/images" "$scratch/skins/images"
diff "$source_dir/src/skins/skins.qrc" "$scratch/skins/skins.qrc"
diff -r "$source_dir/packaging/icons" "$scratch/icons"
echo "skin pictures and theme icons reproduced byte for byte"

#!/usr/bin/env bash
# make_icon.sh: renders yubisaki.svg to the PNG that is built into the program (needs ImageMagick).
set -euo pipefail
cd "$(dirname "$0")"
convert -background none yubisaki.svg -resize 256x256 -depth 8 -strip -define png:exclude-chunks=date,time PNG32:yubisaki.png

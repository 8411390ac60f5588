#!/usr/bin/env bash
# Makes the application's PNG icons in ui/icons/ for the hicolor theme: 16 and
# 32 pixels from the dialog's hand-drawn XPMs (crisp at those sizes), the other
# sizes from ui/icons/vocabulor.svg. Run it after changing either; the PNGs are
# committed so that a build needs neither tool.
# Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
icons=$root/ui/icons
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# No time stamps in the PNGs: the same picture gives the same bytes.
png_options=(-strip -define png:exclude-chunks=date,time -define png:color-type=6)

for size in 16 22 24 32 48 64 128 256; do
  xpm=$root/ui/gtk/vocabulor_icon_$size.xpm
  if [ -f "$xpm" ]; then
    convert "$xpm" "${png_options[@]}" "png32:$work/$size.png"
  else
    rsvg-convert -w "$size" -h "$size" "$icons/vocabulor.svg" -o "$work/svg-$size.png"
    convert "$work/svg-$size.png" "${png_options[@]}" "png32:$work/$size.png"
  fi
done
# Every picture is made before any committed one is replaced.
for size in 16 22 24 32 48 64 128 256; do
  mv "$work/$size.png" "$icons/vocabulor-$size.png"
done

#!/bin/bash
# Writes a picture of the idle dialog under Wine, with the frame and caption
# that Wine draws in a desktop window of its own (needs xwd and ImageMagick).
#   dialog_screenshot.sh WINE_RUN VOCABULOR_EXE OUTPUT_PNG
set -u
wine_run=$1 exe=$2 picture=$3
for tool in xdotool xwd convert; do
  command -v "$tool" >/dev/null || { echo "dialog_screenshot needs $tool" >&2; exit 1; }
done

"$wine_run" explorer /desktop=Vocabulor,800x300 "$exe" &
program=$!
desktop=""
for _ in $(seq 600); do
  desktop=$(xdotool search --name 'Vocabulor - Wine desktop' 2>/dev/null | head -1)
  [ -n "$desktop" ] && break
  sleep 0.2
done
[ -n "$desktop" ] || { echo "no Wine desktop window" >&2; kill "$program"; exit 1; }
xdotool windowfocus "$desktop"
sleep 3  # the dialog is drawn by another process; give it time to paint
# The desktop around the dialog is one colour: trim it away.
xwd -id "$desktop" -silent | convert xwd:- -fuzz 3% -trim +repage "$picture"
status=$?
xdotool key Escape
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.2; done
kill "$program" 2>/dev/null
[ $status -eq 0 ] && echo "wrote $picture"
exit $status

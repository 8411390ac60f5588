#!/bin/bash
# Writes pictures of the dialog under Wine, with the frame and caption that
# Wine draws in a desktop window of its own (needs xwd and ImageMagick): idle
# in OUTPUT_PNG, and after a run (its summary and "&Open") beside it, the
# name ending in -after-run.png. The settings that the prefix keeps for the
# program are removed first, so that the idle picture shows the defaults.
#   dialog_screenshot.sh WINE_RUN VOCABULOR_EXE OUTPUT_PNG
set -u
wine_run=$1 exe=$2 picture=$3
for tool in xdotool xwd convert; do
  command -v "$tool" >/dev/null || { echo "dialog_screenshot needs $tool" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
appdata=$("$wine_run" cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
rm -rf "$("$wine_run" winepath -u "$appdata" 2>/dev/null)/Vocabulor"
printf 'The cat saw the Elephant and the elephant saw the cat.\r\n' >"$work/source.txt"
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }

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
xdotool type --delay 20 "$(windows_path "$work/source.txt")"
xdotool key Tab Tab
xdotool type --delay 20 "$(windows_path "$work/out.txt")"
xdotool key alt+c Return
for _ in $(seq 100); do [ -s "$work/out.txt" ] && break; sleep 0.2; done
sleep 2
xwd -id "$desktop" -silent | convert xwd:- -fuzz 3% -trim +repage "${picture%.png}-after-run.png" ||
  status=1
xdotool key Escape
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.2; done
kill "$program" 2>/dev/null
[ $status -eq 0 ] && echo "wrote $picture and ${picture%.png}-after-run.png"
exit $status

#!/bin/bash
# The real Windows program under Wine, driven by real key presses on an X
# display: a source path typed, Tab past the "..." button, an output path
# typed, Enter, and the output checked; a second copy ends at once with
# status 0 and leaves the first alone; Alt+C ticks "Word &count" and Alt+E
# chooses "&External file", whose stop list is typed where the prompt puts
# the focus; Escape ends the first copy. A third copy, given a file, finds
# the settings of the first (kept under %APPDATA%) and runs on that file.
#   dialog_keys_test.sh WINE_RUN VOCABULOR_EXE
set -u
wine_run=$1 exe=$2
work=$(mktemp -d)
first=""
cleanup() {
  [ -n "$first" ] && kill "$first" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }
# Waits (as a guard against a hang, not a measure) until `$@` succeeds.
wait_for() {
  for _ in $(seq 600); do "$@" && return 0; sleep 0.2; done
  return 1
}
dialog_window() { window=$(xdotool search --name '^Vocabulor$' 2>/dev/null | head -1); [ -n "$window" ]; }
# Gives the dialog the X keyboard focus and holds until it has it.
focus_dialog() {
  xdotool windowfocus "$window" 2>/dev/null
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]
}

printf 'The quick brown fox jumps over the lazy dog; the QUICK dogs jump.\r\n' >"$work/source.txt"
printf 'quick\r\nbrown\r\njumps\r\nover\r\nlazy\r\nQUICK\r\ndogs\r\njump\r\n' >"$work/expected.txt"
printf '      1  %s\r\n' quick brown jumps over lazy QUICK dogs jump >"$work/counted.txt"
printf 'quick\r\nover\r\n' >"$work/stop.txt"
printf '      1  %s\r\n' brown jumps lazy dogs jump >"$work/stopped.txt"
printf 'Alpha beta gamma alpha\r\n' >"$work/other.txt"
printf '      1  %s\r\n' Alpha beta gamma alpha >"$work/other-expected.txt"

# The settings file in this prefix's application data: none at first.
appdata=$("$wine_run" cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
settings="$("$wine_run" winepath -u "$appdata" 2>/dev/null)/Vocabulor/vocabulor.ini"
[ -n "$appdata" ] || fail "no %APPDATA% in the prefix"
rm -f "$settings"

"$wine_run" "$exe" &
first=$!
wait_for dialog_window || fail "no window titled Vocabulor"
wait_for focus_dialog || fail "the dialog never had the keyboard focus"
sleep 1  # Wine hands the focus on to the source edit

xdotool type --delay 20 "$(windows_path "$work/source.txt")"
xdotool key Tab Tab
xdotool type --delay 20 "$(windows_path "$work/output.txt")"
xdotool key Return
wait_for cmp -s "$work/output.txt" "$work/expected.txt" ||
  fail "output: $(od -c "$work/output.txt" 2>&1 | head -5); focus on $(xdotool getwindowfocus getwindowname 2>&1)"

timeout 120 "$wine_run" "$exe"
status=$?
[ $status -eq 0 ] || fail "second copy: status $status"
kill -0 "$first" 2>/dev/null || fail "the first copy ended with the second"
dialog_window || fail "the first copy's window is gone"

wait_for focus_dialog || fail "the dialog lost the keyboard focus"
xdotool key alt+c Return
wait_for cmp -s "$work/output.txt" "$work/counted.txt" ||
  fail "with counts: $(od -c "$work/output.txt" 2>&1 | head -5)"

# Enter with "&External file" and no stop list: the prompt, then the focus
# in the stop list's edit.
xdotool key alt+e Return
# The message box, captioned with the program's name in lower case (the
# search ignores case; the dialog's caption is "Vocabulor").
box() {
  box=""
  for id in $(xdotool search --onlyvisible --name '^vocabulor$' 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = vocabulor ] && box=$id
  done
  [ -n "$box" ]
}
box_focused() { xdotool windowfocus "$box" 2>/dev/null; [ "$(xdotool getwindowfocus 2>/dev/null)" = "$box" ]; }
wait_for box || fail "no prompt for the stop list"
wait_for box_focused || fail "the prompt never had the keyboard focus"
sleep 0.5
xdotool key Return
wait_for eval '! box' || fail "the prompt did not close"
wait_for focus_dialog || fail "the dialog did not take the focus back"
sleep 0.5
xdotool type --delay 20 "$(windows_path "$work/stop.txt")"
xdotool key Return
wait_for cmp -s "$work/output.txt" "$work/stopped.txt" ||
  fail "with the stop list: $(od -c "$work/output.txt" 2>&1 | head -5)"

xdotool key Escape
wait_for eval '! kill -0 $first 2>/dev/null' || fail "Escape did not end the dialog"
wait "$first"
status=$?
first=""
[ $status -eq 0 ] || fail "first copy: status $status"
grep -q '^word_count=1' "$settings" || fail "settings not kept: $(cat "$settings" 2>&1)"

# Started with a file: it is the source; the output, the counts and the
# stop list come from the first copy's settings.
"$wine_run" "$exe" "$(windows_path "$work/other.txt")" &
first=$!
wait_for dialog_window || fail "no window titled Vocabulor at the third start"
wait_for focus_dialog || fail "the third copy never had the keyboard focus"
sleep 1
xdotool key Return
wait_for cmp -s "$work/output.txt" "$work/other-expected.txt" ||
  fail "third start: $(od -c "$work/output.txt" 2>&1 | head -5)"
xdotool key Escape
wait_for eval '! kill -0 $first 2>/dev/null' || fail "Escape did not end the third copy"
wait "$first"
first=""
echo "passed"

#!/bin/bash
# The real Windows program under Wine, driven by real key presses on an X
# display: a source path typed, Tab, an output path typed, Enter, and the
# output checked; a second copy ends at once with status 0 and leaves the
# first alone; Escape ends the first.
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

"$wine_run" "$exe" &
first=$!
wait_for dialog_window || fail "no window titled Vocabulor"
wait_for focus_dialog || fail "the dialog never had the keyboard focus"
sleep 1  # Wine hands the focus on to the source edit

xdotool type --delay 20 "$(windows_path "$work/source.txt")"
xdotool key Tab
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
xdotool key Escape
wait_for eval '! kill -0 $first 2>/dev/null' || fail "Escape did not end the dialog"
wait "$first"
status=$?
first=""
[ $status -eq 0 ] || fail "first copy: status $status"
echo "passed"

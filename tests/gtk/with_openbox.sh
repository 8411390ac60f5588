#!/bin/sh
# Runs a command on the current display with openbox managing its windows,
# once openbox has taken the display; openbox ends with the command.
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
  tries=$((tries + 1))
  if [ "$tries" -gt 400 ] || ! kill -0 "$wm" 2>/dev/null; then
    echo "openbox did not start" >&2
    kill "$wm" 2>/dev/null
    exit 2
  fi
  sleep 0.05
done
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit "$status"

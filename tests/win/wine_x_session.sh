#!/bin/sh
# Runs one command of the Windows dialog's tests on the X display that
# xvfb-run gave it, in a Wine prefix of their own (made here the first time),
# with a Wine server of its own: an earlier one is waited out first, and this
# one before the display goes away. The prefix gets Wine's own fonts (the
# metrics of the dialog's font) when they are installed.
#   wine_x_session.sh WINE_LOADER WINESERVER PREFIX COMMAND...
set -u
wine=$1 wineserver=$2 prefix=$3
shift 3
WINEPREFIX=$prefix
WINEDEBUG=-all
export WINEPREFIX WINEDEBUG

"$wineserver" -w
if [ ! -d "$prefix/drive_c/windows/Fonts" ]; then
  mkdir -p "$prefix"
  "$wine" wineboot --init >/dev/null 2>&1 </dev/null
  # No window manager runs on the test display: Wine places its windows
  # itself, instead of waiting for a manager each time one closes.
  "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
  "$wineserver" -w
fi
if [ -d /usr/share/wine/fonts ] && [ ! -e "$prefix/drive_c/windows/Fonts/sserife.fon" ]; then
  cp /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"
fi

"$@"
status=$?
"$wineserver" -w
exit $status

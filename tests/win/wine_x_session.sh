#!/bin/sh
# Runs one command of the Windows tests on the X display that xvfb-run gave
# it, in the build's Wine prefix, with a Wine server of its own: the server
# of earlier (headless) programs is waited out first, and this one is waited
# out before the display goes away. The prefix gets Wine's own fonts (the
# metrics of the dialog's font) when they are installed.
#   wine_x_session.sh WINE_RUN WINESERVER PREFIX COMMAND...
set -u
wine_run=$1 wineserver=$2 prefix=$3
shift 3
export WINEPREFIX="$prefix" WINEDEBUG=-all

"$wineserver" -w
if [ ! -d "$prefix/drive_c/windows/Fonts" ]; then
  "$wine_run" wineboot -i >/dev/null 2>&1
  "$wineserver" -w
fi
if [ -d /usr/share/wine/fonts ] && [ ! -e "$prefix/drive_c/windows/Fonts/sserife.fon" ]; then
  cp /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"
  "$wineserver" -w
fi

"$@"
status=$?
"$wineserver" -w
exit $status

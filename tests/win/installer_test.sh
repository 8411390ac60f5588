#!/bin/bash
# The Windows installer, made by `cpack -G NSIS` and tried under Wine in a
# prefix of its own, on the X display that xvfb-run gave it: a silent install
# into a folder of the test's own puts both programs, the README with its
# pages and the licence there, a Start-menu entry and an Add/Remove Programs entry; both
# programs run from there (the command line makes a list, the dialog comes up
# and Escape ends it); a silent uninstall takes all of it away again.
#   installer_test.sh CPACK WINE_LOADER WINESERVER BUILD_DIR
set -u
cpack=$1 wine=$2 wineserver=$3 build=$4
work=$(mktemp -d)
dialog=""
cleanup() {
  [ -n "$dialog" ] && kill "$dialog" 2>/dev/null
  "$wineserver" -k 2>/dev/null
  "$wineserver" -w 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# Waits (as a guard against a hang, not a measure) until `$@` succeeds.
wait_for() {
  for _ in $(seq 300); do "$@" && return 0; sleep 0.2; done
  return 1
}

# No menu entries or file associations for the desktop of the user running
# the test: Wine's menu builder is off, and HOME is the test's own.
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d HOME=$work/home
mkdir -p "$HOME"

"$cpack" --config "$build/CPackConfig.cmake" -G NSIS -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G NSIS failed"; }
installer=$(ls "$work"/package/vocabulor-*.exe 2>/dev/null | head -1)
[ -n "$installer" ] || fail "cpack made no installer: $(ls "$work/package")"
echo "installer: $(basename "$installer")"

"$wine" wineboot --init >/dev/null 2>&1 </dev/null
# No window manager runs on the test's display: Wine places its windows itself.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
drive_c=$WINEPREFIX/drive_c
folder_windows='C:\vocabulor-test\Vocabulor'
folder=$drive_c/vocabulor-test/Vocabulor
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vocabulor'
start_menu() { find "$drive_c" -path '*Start Menu/Programs/Vocabulor/Vocabulor.lnk' | head -1; }

# The silent install; /D names the folder and must come last, unquoted.
timeout 300 "$wine" "$installer" /S "/D=$folder_windows" </dev/null
status=$?
[ $status -eq 0 ] || fail "the installer ended with status $status"
for file in vocabulor.exe vocabulor-cli.exe README.md docs/cli.md LICENSE.txt Uninstall.exe \
            licences/gcc-runtime-libraries.txt licences/mingw-w64-runtime.txt; do
  [ -f "$folder/$file" ] || fail "not installed: $file (the folder holds: $(ls -R "$folder" 2>&1))"
done
[ -n "$(start_menu)" ] || fail "no Start-menu entry Vocabulor"
uninstall=$("$wine" reg query "$key" /v UninstallString 2>/dev/null </dev/null | tr -d '\r')
grep -qiF "$folder_windows\\Uninstall.exe" <<<"$uninstall" ||
  fail "no Add/Remove Programs entry with the uninstaller: $uninstall"

# The command line, from the install folder.
printf 'The cat saw the Elephant and the elephant saw the cat.' >"$drive_c/vocabulor-test/source.txt"
list=$("$wine" "$folder_windows\\vocabulor-cli.exe" --lf 'C:\vocabulor-test\source.txt' - </dev/null)
[ "$list" = $'Elephant\nelephant' ] || fail "vocabulor-cli.exe from the install folder gave: $list"

# The dialog, from the install folder: its window comes up and Escape ends it.
dialog_window() { window=$(xdotool search --name '^Vocabulor$' 2>/dev/null | head -1); [ -n "$window" ]; }
"$wine" "$folder_windows\\vocabulor.exe" </dev/null &
dialog=$!
wait_for dialog_window || fail "the installed dialog showed no window titled Vocabulor"
focus_dialog() {
  xdotool windowfocus "$window" 2>/dev/null
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]
}
wait_for focus_dialog || fail "the installed dialog never had the keyboard focus"
sleep 1  # Wine hands the focus on to the source edit
xdotool key Escape
wait_for eval '! kill -0 $dialog 2>/dev/null' || fail "Escape did not end the installed dialog"
wait "$dialog"
dialog=""

# The silent uninstall; with _?= the uninstaller runs in place and is waited
# for, instead of copying itself away and returning at once. It cannot remove
# itself while it runs, so it alone may be left.
timeout 300 "$wine" "$folder_windows\\Uninstall.exe" /S "_?=$folder_windows" </dev/null
status=$?
[ $status -eq 0 ] || fail "the uninstaller ended with status $status"
left=$(cd "$folder" 2>/dev/null && find . -mindepth 1 ! -name Uninstall.exe)
[ -z "$left" ] || fail "the uninstall left: $left"
[ -z "$(start_menu)" ] || fail "the uninstall left the Start-menu entry $(start_menu)"
"$wine" reg query "$key" >/dev/null 2>&1 </dev/null &&
  fail "the uninstall left the Add/Remove Programs entry"
echo "passed"

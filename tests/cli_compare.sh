#!/usr/bin/env bash
# Runs the native vocabulor-cli and the Windows one (through the emulator) on
# the same sources and settings: every output must be byte for byte the same;
# every refused input must give the same message (the system's cause aside)
# and exit status, and leave no temporary file.
#   cli_compare.sh NATIVE_CLI EMULATOR WINDOWS_CLI WINEPREFIX
set -uo pipefail

native=$1 emulator=$2 windows=$3 prefix=$4
wine_temp=$(echo "$prefix"/drive_c/users/*/Temp)
if [ ! -x "$native" ]; then
  echo "no native build at $native: nothing to compare with"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Sources: every joiner and its neighbours, case, stop words, word lengths
# around the limits, bytes above 127, CR LF lines, and one large enough for
# the index to spill into ordinary pages.
printf '%s\r\n' \
  "The cat's whiskers - don't re-enter the under_score zone; THE Elephant and the elephant." \
  "Well-known tongue-in-cheek co-operation, it's o'clock, __init__ snake_case_names_here" \
  "Aaaa Bbbbb Cccccc Ddddddd Eeeeeeee Fffffffff Gggggggggg Hhhhhhhhhhh iii jj k" \
  "about above after again against all and any are because been before being below" \
  "between both but could did does doing down during each few from further had has" $'caf\xe9 na\xefve \x96dash\x97 \x93quoted\x94 ABOUT About' \
  "Therefore THEREFORE therefore The the tHe x_y-z'w xx__yy--zz''ww" >"$work/mixed.txt"
awk 'BEGIN { srand(7); for (i = 0; i < 120000; i++) { w = ""; n = 3 + int(rand() * 9);
       for (k = 0; k < n; k++) w = w sprintf("%c", (rand() < 0.2 ? 65 : 97) + int(rand() * 26));
       printf "%s%s", w, (i % 13 == 0 ? "-" : (i % 17 == 0 ? "\x27" : (i % 19 == 0 ? "_" : " "))) } }' \
  >"$work/large.txt"

# The native runs happen at once; the Windows ones are collected in a batch
# file and run in one session of the emulator, which starts a program far
# faster from inside than from outside.
batch="$work/runs.bat"
windows_exe=$(basename "$windows")
cp "$windows" "$work/$windows_exe"
printf '@echo off\r\n' >"$batch"
cases=()

run_both() {  # run_both NAME ARGS... : outputs in NAME.native / NAME.windows
  local name=$1; shift
  "$native" --quiet "$@" "$work/$src" "$work/$name.native" 2>"$work/$name.err.native"
  echo $? >"$work/$name.status.native"
  printf '%s --quiet %s %s %s.windows 2>%s.err.windows\r\n>%s.status.windows echo %%ERRORLEVEL%%\r\n' \
    "$windows_exe" "$*" "$src" "$name" "$name" "$name" >>"$batch"
  cases+=("$name")
}

flags=(--break-apostrophe --break-hyphen --break-underscore "--stop-words internal"
       --case-insensitive --word-size)
src=mixed.txt
for mask in $(seq 0 63); do
  args=()
  for bit in 0 1 2 3 4 5; do
    if (( mask >> bit & 1 )); then
      read -r -a words <<<"${flags[$bit]}"
      args+=("${words[@]}")
    fi
  done
  run_both "mixed-$mask" "${args[@]}"
done
for limits in "4 4" "4 10" "5 9" "7 7" "10 10" "6 8"; do
  read -r low high <<<"$limits"
  run_both "limits-$low-$high" --min "$low" --max "$high" --word-size
done
src=large.txt
run_both large-plain
run_both large-folded --case-insensitive --stop-words internal --word-size --break-hyphen

# Decoded sources: UTF-8 prose in several scripts (a decomposed letter, a
# typographic apostrophe, a Unicode hyphen), the same text as UTF-16 with its
# byte-order mark, and Windows-1252 when named.
printf '%s\n' $'Stra\xc3\x9fe STRASSE Gespr\xc3\xa4ch caf\xc3\xa9 cafe\xcc\x81 na\xc3\xafve don\xe2\x80\x99t well\xe2\x80\x90known' \
  $'\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0 \xd0\xbc\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0 \xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88 \xc3\x86r\xc3\xb8sk\xc3\xb8bing' \
  >"$work/unicode.txt"
{ printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$work/unicode.txt"; } >"$work/unicode16.txt"
src=unicode.txt
run_both unicode-plain --lf
run_both unicode-folded --case-insensitive --word-size --stop-words internal
run_both unicode-as-bytes --encoding ascii --word-size
src=unicode16.txt
run_both unicode-16 --case-insensitive --word-size
src=mixed.txt
run_both windows-1252 --encoding windows-1252 --word-size

# Standard streams, counts, several sources and a stop-word file: the list
# goes to standard output ("-"), which must not turn LF into CR LF.
printf '# mine\r\nelephant whiskers\nzone\n' >"$work/stop.txt"
run_stream() {  # run_stream NAME HOW ARGS...: HOW is "<" (a redirected file) or "|" (a pipe)
  local name=$1 how=$2; shift 2
  if [ "$how" = "<" ]; then
    (cd "$work" && "$native" --quiet "$@" <"$src" >"$name.native" 2>"$name.err.native"; echo $? >"$name.status.native")
    printf '%s --quiet %s <%s >%s.windows 2>%s.err.windows\r\n' "$windows_exe" "$*" "$src" "$name" "$name" >>"$batch"
  else
    (cd "$work" && cat "$src" | "$native" --quiet "$@" >"$name.native" 2>"$name.err.native"; echo "${PIPESTATUS[1]}" >"$name.status.native")
    printf 'type %s | %s --quiet %s >%s.windows 2>%s.err.windows\r\n' "$src" "$windows_exe" "$*" "$name" "$name" >>"$batch"
  fi
  printf '>%s.status.windows echo %%ERRORLEVEL%%\r\n' "$name" >>"$batch"
  cases+=("$name")
}
src=large.txt
run_stream stdin-file "<" --lf - -
run_stream stdin-pipe "|" --count --word-size - -
run_stream several "<" --count --case-insensitive --stop-words internal,stop.txt -o - mixed.txt - large.txt
src=mixed.txt
run_stream stop-file "<" --stop-words stop.txt --lf - -
# An empty source adds nothing: an empty list on both.
: >"$work/empty.txt"
src=empty.txt
run_both empty-source

# Refused inputs: the same message before the cause, exit status 1 on both,
# nothing made, the source kept, no temporary file left.
mkdir -p "$work/folder"
cp "$work/mixed.txt" "$work/keep.txt"
refusals=()
refuse() {  # refuse NAME SOURCE OUTPUT
  local name=$1
  (cd "$work" && "$native" --quiet "$2" "$3" 2>"$work/$name.err.native"; echo $? >"$work/$name.status.native")
  printf '%s --quiet %s %s 2>%s.err.windows\r\n>%s.status.windows echo %%ERRORLEVEL%%\r\n' \
    "$windows_exe" "$2" "$3" "$name" "$name" >>"$batch"
  refusals+=("$name")
}
refuse missing-source missing.txt out-missing.txt
refuse folder-source folder out-folder.txt
refuse output-is-source keep.txt keep.txt
refuse output-in-missing-folder keep.txt no/such/folder/out.txt

printf 'exit /b 0\r\n' >>"$batch"
before=$(ls "$wine_temp" 2>/dev/null | grep -c '^@\(IX\|DB\|WL\)' || true)
(cd "$work" && "$emulator" cmd /c runs.bat) || fail "the batch of Windows runs did not finish"
after=$(ls "$wine_temp" 2>/dev/null | grep -c '^@\(IX\|DB\|WL\)' || true)
[ "$before" = "$after" ] || fail "temporary files left in $wine_temp"

status() { tr -d '\r\n ' <"$work/$1.status.$2" 2>/dev/null; }
for name in "${cases[@]}"; do
  ns=$(status "$name" native) ws=$(status "$name" windows)
  [ "$ns" = 0 ] && [ "$ws" = 0 ] || fail "$name: exit $ns (native) and $ws (Windows), not 0"
  cmp -s "$work/$name.native" "$work/$name.windows" || fail "$name: outputs differ"
done
for name in "${refusals[@]}"; do
  ns=$(status "$name" native) ws=$(status "$name" windows)
  [ "$ns" = 1 ] && [ "$ws" = 1 ] || fail "$name: exit $ns (native) and $ws (Windows), not 1"
  nm=$(head -n1 "$work/$name.err.native" | tr -d '\r' | sed 's/ (.*//')
  wm=$(head -n1 "$work/$name.err.windows" | tr -d '\r' | sed 's/ (.*//')
  [ -n "$nm" ] && [ "$nm" = "$wm" ] || fail "$name: message '$nm' (native) but '$wm' (Windows)"
done
cmp -s "$work/mixed.txt" "$work/keep.txt" || fail "the source named as output changed"
for f in out-missing.txt out-folder.txt; do
  [ ! -e "$work/$f" ] || fail "$f was made for a refused source"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures comparison(s) failed"
  exit 1
fi
echo "native and Windows builds agree"

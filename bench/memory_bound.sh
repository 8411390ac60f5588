#!/usr/bin/env bash
# Measures the peak resident memory of vocabulor-cli on the default number of
# threads, on sources far larger than its memory budget, side by side with
# the in-memory hash-set program (bench/hash_set_words.cpp, the same byte
# word rules, which vocabulor-cli is held to with --encoding ascii). Each
# source is read warm (in the page cache) and cold (after the page cache is
# dropped, when the script may write /proc/sys/vm/drop_caches). A mapped
# source is read in place, and the pages a run has passed must leave memory:
# the script fails when a vocabulor-cli peak passes BENCH_BOUND_MIB.
#
# Cases:
#   large   about 400 MB of text (bench/bench_common.sh)
#   spaces  400 MB of spaces: no word, so the threads race through it
#
# With BENCH_WINE_CLI (a vocabulor-cli.exe, e.g. build-win64's), the Windows
# build is measured too, under Wine's 64-bit loader, on the default threads
# and on one thread with --memory 16M: the peak is that of the loader's
# process, which runs the program (wineserver, started once before, is not
# counted), held to the same bound.
#
# usage: bench/memory_bound.sh [case ...]   (default: large spaces)
# Environment: BENCH_WORK (inputs, default /tmp/vocabulor-bench), BENCH_CLI
# (a vocabulor-cli to measure instead of building build-release's),
# BENCH_BOUND_MIB (default 64), BENCH_MEMORY (--memory, default: the
# default budget), BENCH_WINE_CLI, BENCH_WINE (the loader, default wine64 of
# the wine64 package).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_WORK:-/tmp/vocabulor-bench}
bound=${BENCH_BOUND_MIB:-64}
memory=${BENCH_MEMORY:+--memory $BENCH_MEMORY}
. "$root/bench/bench_common.sh"
if [ -n "${BENCH_CLI:-}" ]; then
  cli=$BENCH_CLI
  hash_set=$work/hash_set_words
  mkdir -p "$work"
  c++ -O2 -std=c++20 -Wall -Wextra -Werror "$root/bench/hash_set_words.cpp" -o "$hash_set"
else
  build_bench_programs
fi

make_spaces() {
  local target=$work/spaces.txt
  [ -s "$target" ] && return
  head -c 400000000 /dev/zero | tr '\0' ' ' >"$target"
}

can_drop_caches() { [ -w /proc/sys/vm/drop_caches ]; }

drop_caches() {
  sync
  echo 1 >/proc/sys/vm/drop_caches
}

failed=0

wine_cli=${BENCH_WINE_CLI:-}
wine=${BENCH_WINE:-$(dpkg -L wine64 2>/dev/null | grep -m1 '/wine64$' || true)}
if [ -n "$wine_cli" ]; then
  [ -x "$wine" ] || { echo "no wine64 loader: set BENCH_WINE" >&2; exit 1; }
  export WINEDEBUG=-all WINEPREFIX=${WINEPREFIX:-$work/wine-prefix}
  "$wine" "$wine_cli" --help >/dev/null 2>&1 || true  # makes the prefix, starts wineserver
fi

# Runs a command under GNU time, cold or warm; prints its figures and sets
# $peak_mib.
measure() {  # measure LABEL STATE COMMAND
  local label=$1 state=$2 command=$3 elapsed user system kib
  if [ "$state" = cold ]; then drop_caches; else bash -c "$command" >/dev/null; fi
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" bash -c "$command"
  read -r elapsed user system kib <"$work/time"
  peak_mib=$((kib / 1024))
  printf '  %-9s %-5s elapsed %7.2f s  processor %7.2f s  peak %6d MiB\n' "$label" "$state" "$elapsed" \
    "$(echo "$user + $system" | bc)" "$peak_mib"
}

# The Windows build under Wine, on the default threads and on one thread
# with a small budget; fails past the bound like the native build.
measure_wine() {  # measure_wine STATE SOURCE OUTPUT
  local label options
  for options in "" "--threads 1 --memory 16M"; do
    label=wine${options:+-1t}
    measure "$label" "$1" "$wine $wine_cli --quiet --encoding ascii $options $2 $3"
    if [ "$peak_mib" -gt "$bound" ]; then
      echo "  FAIL: vocabulor-cli.exe ($options) peaked at $peak_mib MiB, past $bound MiB"
      failed=1
    fi
  done
}

run_case() {
  local name=$1 src=$work/$1.txt
  echo "$name: $(($(stat -c %s "$src") / 1000000)) MB, bound $bound MiB, $(nproc) processors"
  local states=(warm)
  if can_drop_caches; then states+=(cold); else echo "  (cannot drop the page cache: warm only)"; fi
  for state in "${states[@]}"; do
    measure vocabulor "$state" "$cli --quiet --encoding ascii $memory $src $work/$name.ours"
    if [ "$peak_mib" -gt "$bound" ]; then
      echo "  FAIL: vocabulor-cli peaked at $peak_mib MiB, past $bound MiB"
      failed=1
    fi
    measure hash-set "$state" "$hash_set $src $work/$name.hashset"
    [ -n "$wine_cli" ] && measure_wine "$state" "$src" "$work/$name.wine"
  done
  # The hash set writes LF and vocabulor-cli CR LF: lines are compared.
  if ! python3 -c "
import sys
a, b = (open(p, 'rb').read().replace(b'\r\n', b'\n') for p in sys.argv[1:3])
sys.exit(a != b)" "$work/$name.ours" "$work/$name.hashset"; then
    echo "  FAIL: the lists differ"
    failed=1
  fi
}

cases=("$@")
[ ${#cases[@]} -eq 0 ] && cases=(large spaces)
for c in "${cases[@]}"; do
  "make_$c"
  run_case "$c"
done
exit $failed

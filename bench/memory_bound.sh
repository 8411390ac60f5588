#!/usr/bin/env bash
# Measures the peak resident memory of vocabulor-cli on sources far larger
# than its memory budget, and holds it to the bound the README states:
#
#   peak resident memory <= budget + threads x window + fixed overhead
#
# budget    the --memory cap (default: 256 MiB, or an eighth of physical
#           memory when that is less)
# window    what one scanning thread holds of a source: two mapped views of
#           4 MiB (kDefaultMappedWindow: the next is mapped before the one
#           behind goes) and the 1 KiB lookahead; a stream holds less (its
#           1 MiB buffer, gzip's buffers)
# overhead  the program's own resident size with nothing loaded: measured
#           here as the peak of a run over a one-word source with the same
#           options
#
# Each case runs on the default threads and on one, with --memory 16M, 32M
# and the default, warm (the source in the page cache) and cold (after the
# page cache is dropped, when the script may write
# /proc/sys/vm/drop_caches). The script fails when a measured peak passes
# the bound, and shows beside it the peak --stats reports, which counts the
# budget and the windows without the overhead. The in-memory hash-set program
# (bench/hash_set_words.cpp, the same byte word rules, which vocabulor-cli is
# held to with --encoding ascii) runs once per case and state, for comparison.
#
# With BENCH_WINE_CLI (a vocabulor-cli.exe, e.g. build-win64's), the 64-bit
# Windows build is measured too, under Wine's 64-bit loader, on the default
# threads and on one, with the same budgets, warm and cold, held to the same
# bound. GNU time is no measure there: it reports the largest process of the
# whole tree Wine starts (a first run starts the prefix's own programs), not
# the program's. The program runs in the process the loader's preloader
# becomes, named after it (vocabulor-cli.e); bench/process_peak.py polls that
# process's VmHWM (the peak of its resident memory, which only grows) until
# it exits. wineserver, started once before and kept running, is not
# counted; the overhead is the same process's peak on a one-word source.
# --stats, read the same way, is set beside it as the check.
#
# Cases:
#   large   about 400 MB of text (bench/bench_common.sh)
#   spaces  400 MB of spaces: no word, so the threads race through it
#
# usage: bench/memory_bound.sh [case ...]   (default: large spaces)
# Environment: BENCH_WORK (inputs, default /tmp/vocabulor-bench), BENCH_CLI
# (a vocabulor-cli to measure instead of building build-release's),
# BENCH_MEMORY (the --memory settings, default "16M 32M default"),
# BENCH_WINE_CLI, BENCH_WINE (the loader, default wine64 of the wine64
# package) and WINEPREFIX (default $BENCH_WORK/wine-prefix).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_WORK:-/tmp/vocabulor-bench}
memories=${BENCH_MEMORY:-16M 32M default}
. "$root/bench/bench_common.sh"
if [ -n "${BENCH_CLI:-}" ]; then
  cli=$BENCH_CLI
  hash_set=$work/hash_set_words
  mkdir -p "$work"
  c++ -O2 -std=c++20 -Wall -Wextra -Werror "$root/bench/hash_set_words.cpp" -o "$hash_set"
else
  build_bench_programs
fi

mib=$((1024 * 1024))
# One scanning thread's window of a mapped source: two views and the
# lookahead (scan/view_blocks.h, scan/source_blocks.h).
window=$((8 * mib + 1024))
default_threads=$(nproc)
[ "$default_threads" -gt 16 ] && default_threads=16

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

# The cap --memory sets, in bytes: SIZE with K, M or G, or the default.
budget_of() {
  local size=$1 ram
  if [ "$size" = default ]; then
    ram=$(awk '/^MemTotal:/ { printf "%d", $2 * 1024 }' /proc/meminfo)
    [ $((ram / 8)) -lt $((256 * mib)) ] && echo $((ram / 8)) || echo $((256 * mib))
    return
  fi
  case $size in
    *K) echo $((${size%K} * 1024)) ;;
    *M) echo $((${size%M} * mib)) ;;
    *G) echo $((${size%G} * 1024 * mib)) ;;
    *) echo "$size" ;;
  esac
}

failed=0

wine_cli=${BENCH_WINE_CLI:-}
wine=${BENCH_WINE:-$(dpkg -L wine64 2>/dev/null | grep -m1 '/wine64$' || true)}
if [ -n "$wine_cli" ]; then
  [ -x "$wine" ] || { echo "no wine64 loader: set BENCH_WINE" >&2; exit 1; }
  export WINEDEBUG=-all WINEPREFIX=${WINEPREFIX:-$work/wine-prefix}
  "$wine" "$wine_cli" --help >/dev/null 2>&1 || true  # makes the prefix
  "$(dirname "$wine")/wineserver" -p || true  # keeps it running between runs (fails when it runs)
fi

# Runs a command under GNU time, cold or warm; sets $peak_kib and $timing.
measure() {  # measure STATE COMMAND
  local state=$1 command=$2 elapsed user system
  if [ "$state" = cold ]; then drop_caches; else bash -c "$command" >/dev/null 2>&1; fi
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" bash -c "$command"
  read -r elapsed user system peak_kib <"$work/time"
  timing=$(printf 'elapsed %6.2f s  processor %6.2f s' "$elapsed" "$(echo "$user + $system" | bc)")
}

# The same under Wine: the peak of the program's own process (see above);
# sets $peak_kib and $timing.
measure_wine() {  # measure_wine STATE ARGUMENTS...
  local state=$1 elapsed
  shift
  if [ "$state" = cold ]; then drop_caches; else "$wine" "$wine_cli" "$@" >/dev/null 2>&1; fi
  python3 "$root/bench/process_peak.py" vocabulor-cli.e "$work/time" "$wine" "$wine_cli" "$@"
  read -r elapsed peak_kib <"$work/time"
  timing=$(printf 'elapsed %6.2f s                     ' "$elapsed")
}

# The peak --stats reported, in KiB, from its line "peak memory     12.3 MiB (...".
reported_kib() { awk '/^peak memory/ { printf "%d", $3 * 1024 }' "$1"; }
# KiB as MiB with one decimal.
mib_of() { awk -v kib="$1" 'BEGIN { printf "%.1f", kib / 1024 }'; }

# Prints the figures of the run just measured by run_one or run_one_wine
# (their locals) and fails the bench when the peak is past the bound. The
# reported peak leaves the overhead out: it is set beside the measured peak
# less the overhead.
check_peak() {  # check_peak LABEL PROGRAM
  printf '  %-5s %sthreads %2d  memory %-7s %s  peak %6s MiB  bound %6s MiB (overhead %s)  reported %5s of %s\n' \
    "$state" "$1" "$threads" "$memory" "$timing" "$(mib_of "$peak_kib")" "$(mib_of "$bound_kib")" \
    "$(mib_of "$overhead_kib")" "$(mib_of "$reported")" "$(mib_of $((peak_kib - overhead_kib)))"
  if [ "$peak_kib" -gt "$bound_kib" ]; then
    echo "  FAIL: $2 peaked at $((peak_kib / 1024)) MiB, past the bound of $((bound_kib / 1024)) MiB"
    failed=1
  fi
}

run_one() {  # run_one CASE STATE THREADS MEMORY
  local name=$1 state=$2 threads=$3 memory=$4 src=$work/$1.txt options overhead_kib bound_kib reported
  options="--quiet --encoding ascii --threads $threads"
  [ "$memory" != default ] && options+=" --memory $memory"
  measure warm "$cli $options $work/one.txt $work/one.out"
  overhead_kib=$peak_kib
  bound_kib=$((($(budget_of "$memory") + threads * window) / 1024 + overhead_kib))
  measure "$state" "$cli $options --stats $src $work/$name.ours 2>$work/stats"
  reported=$(reported_kib "$work/stats")
  check_peak "" vocabulor-cli
}

run_one_wine() {  # run_one_wine CASE STATE THREADS MEMORY
  local name=$1 state=$2 threads=$3 memory=$4 src=$work/$1.txt options overhead_kib bound_kib reported
  options=(--quiet --encoding ascii --threads "$threads")
  [ "$memory" != default ] && options+=(--memory "$memory")
  measure_wine warm "${options[@]}" "$work/one.txt" "$work/one.wine"
  overhead_kib=$peak_kib
  bound_kib=$((($(budget_of "$memory") + threads * window) / 1024 + overhead_kib))
  measure_wine "$state" "${options[@]}" --stats "$src" "$work/$name.wine" 2>"$work/stats"
  reported=$(reported_kib "$work/stats")
  check_peak "wine " vocabulor-cli.exe
  if ! cmp -s "$work/$name.ours" "$work/$name.wine"; then
    echo "  FAIL: the Windows build's list differs"
    failed=1
  fi
}

run_case() {
  local name=$1 src=$work/$1.txt
  echo "$name: $(($(stat -L -c %s "$src") / 1000000)) MB, $(nproc) processors, window $((window / 1024)) KiB per thread"
  local states=(warm)
  if can_drop_caches; then states+=(cold); else echo "  (cannot drop the page cache: warm only)"; fi
  for state in "${states[@]}"; do
    for threads in "$default_threads" 1; do
      for memory in $memories; do run_one "$name" "$state" "$threads" "$memory"; done
    done
    if [ -n "$wine_cli" ]; then
      for threads in "$default_threads" 1; do
        for memory in $memories; do run_one_wine "$name" "$state" "$threads" "$memory"; done
      done
    fi
    measure "$state" "$hash_set $src $work/$name.hashset"
    printf '  %-5s hash set %s  peak %4d MiB\n' "$state" "$timing" $((peak_kib / 1024))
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

printf 'word\n' >"$work/one.txt"
cases=("$@")
[ ${#cases[@]} -eq 0 ] && cases=(large spaces)
for c in "${cases[@]}"; do
  "make_$c"
  run_case "$c"
done
exit $failed

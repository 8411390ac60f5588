#!/usr/bin/env bash
# Times `vocabulor-cli --count` side by side with the counting pipeline
#   LC_ALL=C tr -cs A-Za-z '\n' | LC_ALL=C mawk '{c[$0]++} END{for(w in c) print c[w], w}'
# on the same text, after checking that both find the same word/count pairs.
# The text (bench/counted_words.cpp) holds only lowercase words of 7 to 10
# letters, so both read the same words (vocabulor-cli with --encoding ascii).
# Prints the median elapsed time, processor time and peak memory of each, and
# the medians of the per-round ratios.
#
# Cases:
#   zipf       465 MB file of Zipf-distributed words (1 M-word vocabulary)
#   zipf32     the same with --memory 32M
#   uniform    4 GiB of words drawn evenly from 4 M, generated into a pipe
#              read as standard input (nothing stored)
#   uniform32  the same with --memory 32M
#
# usage: bench/count_compare.sh [case ...]   (default: zipf zipf32 uniform)
# Environment: BENCH_RUNS (rounds, default 3), BENCH_WORK (inputs, default
# /tmp/vocabulor-bench), BENCH_CLI (the program to time, default the Release
# build that bench_common.sh makes), BENCH_UNIFORM_BYTES (default 4 GiB).
# Needs: mawk, python3, a C++ compiler.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_WORK:-/tmp/vocabulor-bench}
runs=${BENCH_RUNS:-3}
uniform_bytes=${BENCH_UNIFORM_BYTES:-4294967296}
. "$root/bench/bench_common.sh"
if [ -n "${BENCH_CLI:-}" ]; then
  cli=$BENCH_CLI
  mkdir -p "$work"
else
  build_bench_programs
fi
generator=$work/counted_words
c++ -O2 -std=c++20 -Wall -Wextra -Werror "$root/bench/counted_words.cpp" -o "$generator"

counter="LC_ALL=C tr -cs A-Za-z '\\n' | LC_ALL=C mawk '{c[\$0]++} END{for(w in c) print c[w], w}'"

source_of() {  # the command that writes the case's text
  case $1 in
    zipf*)
      [ -s "$work/zipf465.txt" ] || "$generator" zipf 465000000 1000000 > "$work/zipf465.txt"
      echo "cat $work/zipf465.txt" ;;
    uniform*) echo "$generator uniform $uniform_bytes 4000000" ;;
  esac
}

options_of() {
  case $1 in
    *32) echo "--memory 32M" ;;
    *) echo "" ;;
  esac
}

measure() {
  local name=$1 text options ours theirs
  text=$(source_of "$name")
  options=$(options_of "$name")
  case $name in
    zipf*)  # vocabulor-cli reads the file itself, mapped
      ours="$cli --quiet --encoding ascii --count $options $work/zipf465.txt $work/$name.vocabulor"
      theirs="LC_ALL=C tr -cs A-Za-z '\\n' < $work/zipf465.txt | ${counter#*| } > $work/$name.pipeline" ;;
    *)
      ours="$text | $cli --quiet --encoding ascii --count $options - -o $work/$name.vocabulor"
      theirs="$text | $counter > $work/$name.pipeline" ;;
  esac
  BENCH_LIB="$root/bench" python3 - "$name" "$runs" "$work" "$ours" "$theirs" <<'PY'
import os, statistics, sys
sys.path.insert(0, os.environ["BENCH_LIB"])
import side_by_side
name, runs, work = sys.argv[1:4]
commands = {"vocabulor": sys.argv[4], "pipeline": sys.argv[5]}
times, cpu, peak = side_by_side.rounds(name, commands, int(runs))

def pairs(path):
    with open(path, "rb") as f:
        return sorted(tuple(line.split()) for line in f if line.strip())

if pairs(f"{work}/{name}.vocabulor") != pairs(f"{work}/{name}.pipeline"):
    print(f"{name}: the word/count pairs differ")
for c in commands:
    os.remove(f"{work}/{name}.{c}")
wall = statistics.median(a / b for a, b in zip(times["vocabulor"], times["pipeline"]))
processor = statistics.median(a / b for a, b in zip(cpu["vocabulor"], cpu["pipeline"]))
cells = " | ".join(f"{c} {statistics.median(times[c]):8.2f} s (cpu {statistics.median(cpu[c]):7.2f} s) "
                   f"{peak[c] / 1024:7.1f} MiB" for c in commands)
print(f"{name:9} | {cells} | ratio {wall:5.2f} cpu {processor:5.2f}")
PY
}

cases=("$@")
[ ${#cases[@]} -eq 0 ] && cases=(zipf zipf32 uniform)
for c in "${cases[@]}"; do
  measure "$c"
done

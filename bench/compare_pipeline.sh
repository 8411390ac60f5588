#!/usr/bin/env bash
# Times vocabulor-cli against the classic pipeline
#   LC_ALL=C tr -cs WORDCHARS '\n' | LC_ALL=C mawk 'length within limits && !seen[$0]++'
# and against bench/hash_set_words.cpp (the same words found with an in-memory
# hash set: the lower bound), with the same word characters and length limits
# (vocabulor-cli reads with --encoding ascii, the byte rules the others use).
# The commands run side by side, one after the other in each round; the script
# prints the median elapsed time and peak resident memory of each command and
# the medians of the per-round ratios, of elapsed time and of processor time
# (user + system, the pipeline's two processes added up; on a busy machine it
# is the steadier of the two), after checking that all outputs hold the same
# lines.
#
# Cases:
#   text     about 50 MB of real technical text (the system's manual pages)
#   dict     a dictionary of about 650 k lines, nearly every word new
#   large    about 400 MB of text (the 50 MB eight times)
#   d1m      1 M distinct words of 5 to 10 letters, one per line
#   d3m      3 M distinct words of 5 to 10 letters, one per line
#   d3m32    the same with --memory 32M
#   d3mcount the 3 M words with --count, against a counting mawk pipeline
#   d3mcount32  the same with --count --memory 32M
#   textcount   the 50 MB of text with --count
#   spaces   400 MB of spaces and one word at the end (vocabulor only)
#   sparse   a sparse file just under 4 GiB with one word at its end (vocabulor only)
#
# usage: bench/compare_pipeline.sh [case ...]   (default: all of them)
# Environment: BENCH_RUNS (rounds, default 5), BENCH_WORK (inputs, default
# /tmp/vocabulor-bench). Needs: mawk, python3, a C++ compiler, wamerican-insane.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_WORK:-/tmp/vocabulor-bench}
runs=${BENCH_RUNS:-5}
. "$root/bench/bench_common.sh"
build_bench_programs

# Default word bytes: letters, apostrophes (39, 146), hyphen and dashes
# (45, 150, 151, 173) and underscore.
word_chars="A-Za-z'_\\222\\226\\227\\255-"
pipeline="LC_ALL=C tr -cs \"$word_chars\" '\\n' < SRC | LC_ALL=C mawk 'length(\$0) >= 4 && length(\$0) <= 10 && !seen[\$0]++' > OUT"
# With --count: each word once, in first-seen order, after its count.
count_pipeline="LC_ALL=C tr -cs \"$word_chars\" '\\n' < SRC | LC_ALL=C mawk 'length(\$0) >= 4 && length(\$0) <= 10 { if (!(\$0 in n)) w[k++] = \$0; n[\$0]++ } END { for (i = 0; i < k; i++) printf \"%7u  %s\\n\", n[w[i]], w[i] }' > OUT"


make_d3m32() { make_d3m; }
make_d3mcount() { make_d3m; }
make_d3mcount32() { make_d3m; }
make_textcount() { make_text; }

make_spaces() {
  local target=$work/spaces.txt
  [ -s "$target" ] && return
  { head -c 419430400 /dev/zero | tr '\0' ' '; printf 'lonelyword\n'; } > "$target"
}

make_sparse() {
  local target=$work/sparse.txt
  [ -s "$target" ] && return
  truncate -s $((4 * 1024 * 1024 * 1024 - 4096)) "$target"
  printf 'sparseword\n' >> "$target"
}

source_of() {
  case $1 in
    d3m32|d3mcount|d3mcount32) echo "$work/d3m.txt" ;;
    textcount) echo "$work/text.txt" ;;
    *) echo "$work/$1.txt" ;;
  esac
}

options_of() {
  case $1 in
    d3m32) echo "--memory 32M" ;;
    d3mcount|textcount) echo "--count" ;;
    d3mcount32) echo "--count --memory 32M" ;;
    *) echo "" ;;
  esac
}

measure() {
  local name=$1 src
  src=$(source_of "$name")
  local options
  options=$(options_of "$name")
  if [ -n "$options" ] && ! "$cli" --help | grep -q -- "${options%% *}"; then
    echo "$name: skipped, vocabulor-cli has no ${options%% *}"
    return
  fi
  local theirs=$pipeline others=1
  case $name in
    spaces|sparse) others=0 ;;
    *count*) theirs=$count_pipeline others=pipeline ;;  # the hash set does not count
  esac
  theirs=${theirs//SRC/$src}
  theirs=${theirs//OUT/$work/$name.pipeline}
  BENCH_LIB="$root/bench" python3 - "$name" "$src" "$runs" "$others" "$work" \
    "$cli --quiet --encoding ascii $options $src $work/$name.vocabulor" "$theirs" \
    "$hash_set $src $work/$name.hashset" <<'PY'
import os, statistics, sys
sys.path.insert(0, os.environ["BENCH_LIB"])
import side_by_side
name, src, runs, others, work = sys.argv[1:6]
commands = {"vocabulor": sys.argv[6], "pipeline": sys.argv[7], "hashset": sys.argv[8]}
if others == "0":
    commands = {"vocabulor": commands["vocabulor"]}
elif others == "pipeline":
    del commands["hashset"]

times, cpu, peak = side_by_side.rounds(name, commands, int(runs))
lines = side_by_side.lines
ours = lines(f"{work}/{name}.vocabulor")
for c in commands:
    if c != "vocabulor" and lines(f"{work}/{name}.{c}") != ours:
        print(f"{name}: {c} output differs from vocabulor's")

def ratio(other):
    if other not in commands:
        return "    -       -"
    wall = statistics.median(a / b for a, b in zip(times["vocabulor"], times[other]))
    processor = statistics.median(a / b for a, b in zip(cpu["vocabulor"], cpu[other]))
    return f"{wall:5.2f} cpu {processor:5.2f}"

def cell(c):
    if c not in commands:
        return f"{'-':>7}   {'-':>7}    "
    return f"{statistics.median(times[c]):7.3f} s {peak[c] / 1024:7.1f} MiB"

size = os.stat(src).st_size
count = ours.count(b"\n")
print(f"{name:7} {size / 1e6:8.1f} MB {count:8d} words | vocabulor {cell('vocabulor')} "
      f"| pipeline {cell('pipeline')} | hash set {cell('hashset')} "
      f"| ratio to pipeline {ratio('pipeline')} | to hash set {ratio('hashset')}")
print(f"{'':7} processor time: " + ", ".join(f"{c} {statistics.median(cpu[c]):.3f} s" for c in commands))
PY
}

cases=("$@")
[ ${#cases[@]} -eq 0 ] && cases=(text dict large d1m d3m d3m32 spaces sparse)
for c in "${cases[@]}"; do
  "make_$c"
  measure "$c"
done

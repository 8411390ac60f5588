#!/usr/bin/env bash
# Times vocabulor-cli as the vocabulary outgrows the index's page cache,
# side by side with the programs it is held to, after checking that the
# outputs hold the same words:
#   d3m, dict   3 M distinct words and 650 k dictionary lines, against the
#               in-memory hash-set program (bench/hash_set_words.cpp)
#   v30m, v60m, v100m, v300m
#               30, 60, 100 or 300 M distinct 7-letter words, one per line
#               (bench/distinct_words.cpp), with --memory 512M against
#               LC_ALL=C sort -u -S 512M on the same file (100 M needs an
#               index file past 2 GiB)
# Each round runs every command once; the script prints medians of elapsed
# and processor time, the highest peak resident memory, and the median of
# the per-round elapsed ratios.
# usage: bench/vocabulary_compare.sh [case ...]   (default: d3m dict v30m v60m)
# Environment: BENCH_RUNS (rounds, default 3), BENCH_WORK (inputs, default
# /tmp/vocabulor-bench), BENCH_BASELINE (an earlier vocabulor-cli, optional).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_WORK:-/tmp/vocabulor-bench}
runs=${BENCH_RUNS:-3}
baseline=${BENCH_BASELINE:-}
. "$root/bench/bench_common.sh"
build_bench_programs
distinct_words=$work/distinct_words
c++ -O2 -std=c++20 -Wall -Wextra -Wpedantic -Wshadow -Werror "$root/bench/distinct_words.cpp" -o "$distinct_words"

make_vocabulary() {  # name count
  local target=$work/$1.txt
  [ -s "$target" ] || "$distinct_words" "$2" > "$target"
}
make_v30m() { make_vocabulary v30m 30000000; }
make_v60m() { make_vocabulary v60m 60000000; }
make_v100m() { make_vocabulary v100m 100000000; }
make_v300m() { make_vocabulary v300m 300000000; }

measure() {  # name reference: hashset or sort
  local name=$1 src=$work/$1.txt
  BENCH_LIB="$root/bench" python3 - "$name" "$src" "$runs" "$work" "$cli" "$hash_set" "$baseline" "$2" <<'PY'
import filecmp, os, statistics, sys
sys.path.insert(0, os.environ["BENCH_LIB"])
import side_by_side
name, src, runs, work, cli, hash_set, baseline, reference = sys.argv[1:9]
memory = "--memory 512M " if reference == "sort" else ""
options = f"--quiet --encoding ascii --lf {memory}"
commands = {"ours": f"{cli} {options}{src} {work}/{name}.ours"}
if baseline:
    commands["before"] = f"{baseline} {options}{src} {work}/{name}.before"
if reference == "sort":
    commands["sort"] = f"LC_ALL=C sort -u -S 512M -T {work} {src} > {work}/{name}.sort"
else:
    commands["hashset"] = f"{hash_set} {src} {work}/{name}.hashset"

wall, cpu, peak = side_by_side.rounds(name, commands, int(runs))

def line_count(path):
    with open(path, "rb") as f:
        return sum(block.count(b"\n") for block in iter(lambda: f.read(1 << 20), b""))

if reference == "sort":
    # The source holds each word once, so the list is the source itself, and
    # sort's the same words in another order; compared without reading
    # hundreds of millions of lines into memory.
    words = line_count(f"{work}/{name}.ours")
    for c in commands:
        out = f"{work}/{name}.{c}"
        same = line_count(out) == words if c == "sort" else filecmp.cmp(src, out, shallow=False)
        if not same:
            print(f"{name}: {c} output differs")
else:
    lines = side_by_side.lines
    ours = lines(f"{work}/{name}.ours")
    for c in commands:
        if lines(f"{work}/{name}.{c}") != ours:
            print(f"{name}: {c} output differs")
    words = len(ours.splitlines())

def ratio(a, b):
    return statistics.median(x / y for x, y in zip(wall[a], wall[b]))

print(f"{name}: {os.stat(src).st_size / 1e6:.1f} MB, {words} words, {runs} rounds")
for c in commands:
    print(f"  {c:8} elapsed {statistics.median(wall[c]):8.2f} s  processor {statistics.median(cpu[c]):8.2f} s"
          f"  peak {peak[c] / 1024:7.1f} MiB")
print(f"  ours / {reference} (elapsed): {ratio('ours', reference):.2f}")
if baseline:
    print(f"  ours / before (elapsed): {ratio('ours', 'before'):.2f}")
for c in commands:
    os.remove(f"{work}/{name}.{c}")
PY
}

cases=("$@")
[ ${#cases[@]} -eq 0 ] && cases=(d3m dict v30m v60m)
for c in "${cases[@]}"; do
  "make_$c"
  case $c in
    d3m|dict) measure "$c" hashset ;;
    *) measure "$c" sort ;;
  esac
done

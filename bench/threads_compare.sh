#!/usr/bin/env bash
# Times vocabulor-cli on 1, 2, 4 and 8 threads side by side with the
# in-memory hash-set program (bench/hash_set_words.cpp, the same byte word
# rules, which vocabulor-cli is held to with --encoding ascii: the
# lower bound of one thread) and, when BENCH_BASELINE names one, an earlier
# vocabulor-cli (the single-thread path before threads existed). Each round
# runs every command once; the script prints the medians of elapsed time,
# processor time (all threads added up) and peak resident memory, and the
# medians of the per-round ratios, after checking that all outputs hold the
# same lines.
#
# Cases (bench/bench_common.sh makes them):
#   large  about 400 MB of text     text  about 50 MB of text
#   dict   650 k dictionary lines   d3m   3 M distinct words, one per line
#
# usage: bench/threads_compare.sh [case ...]   (default: large d3m text dict)
# Environment: BENCH_RUNS (rounds, default 5), BENCH_WORK (inputs, default
# /tmp/vocabulor-bench), BENCH_BASELINE (an earlier vocabulor-cli, optional).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_WORK:-/tmp/vocabulor-bench}
runs=${BENCH_RUNS:-5}
baseline=${BENCH_BASELINE:-}
. "$root/bench/bench_common.sh"
build_bench_programs


measure() {
  local name=$1 src=$work/$1.txt
  BENCH_LIB="$root/bench" python3 - "$name" "$src" "$runs" "$work" "$cli" "$hash_set" "$baseline" <<'PY'
import os, statistics, sys
sys.path.insert(0, os.environ["BENCH_LIB"])
import side_by_side
name, src, runs, work, cli, hash_set, baseline = sys.argv[1:8]
commands = {}
if baseline:
    commands["before"] = f"{baseline} --quiet --encoding ascii {src} {work}/{name}.before"
for n in (1, 2, 4, 8):
    commands[f"t{n}"] = f"{cli} --quiet --encoding ascii --threads {n} {src} {work}/{name}.t{n}"
commands["hashset"] = f"{hash_set} {src} {work}/{name}.hashset"

wall, cpu, peak = side_by_side.rounds(name, commands, int(runs))
lines = side_by_side.lines
ours = lines(f"{work}/{name}.t1")
for c in commands:
    if lines(f"{work}/{name}.{c}") != ours:
        print(f"{name}: {c} output differs from --threads 1")

def ratio(a, b, series=wall):
    return statistics.median(x / y for x, y in zip(series[a], series[b]))

size = os.stat(src).st_size
words = ours.count(b"\n")
print(f"{name}: {size / 1e6:.1f} MB, {words} words, {runs} rounds")
for c in commands:
    print(f"  {c:8} elapsed {statistics.median(wall[c]):7.3f} s  processor {statistics.median(cpu[c]):7.3f} s"
          f"  peak {peak[c] / 1024:6.1f} MiB")
print("  speed-up over --threads 1 (elapsed): " +
      ", ".join(f"{n} threads {ratio('t1', f't{n}'):.2f}x" for n in (2, 4, 8)))
print(f"  --threads 2 / hash set (elapsed): {ratio('t2', 'hashset'):.2f}")
print(f"  --threads 1 / hash set (processor): {ratio('t1', 'hashset', cpu):.2f}")
if baseline:
    print(f"  --threads 1 / before (elapsed {ratio('t1', 'before'):.2f}, processor {ratio('t1', 'before', cpu):.2f})")
PY
}

cases=("$@")
[ ${#cases[@]} -eq 0 ] && cases=(large d3m text dict)
for c in "${cases[@]}"; do
  "make_$c"
  measure "$c"
done

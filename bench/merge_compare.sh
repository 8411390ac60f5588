#!/usr/bin/env bash
# Times listing a text in one run against listing its pieces apart and
# merging their lists: the pieces one after the other, two at a time, the
# merge of all the lists at once and as a tree of merges two at a time, and
# examples/dask_words.py on a local cluster of two workers. Checks that every
# way writes the one run's list, byte for byte, and prints each time (the
# median of the rounds) and peak memory.
#
# The text: about 100 MB (BENCH_MB) of generated UTF-8 prose over a
# vocabulary that grows with it (Zipf's law), cut at line ends into four
# pieces (BENCH_PIECES).
#
# usage: bench/merge_compare.sh [vocabulor-cli options, e.g. --count --lf]
# Environment: BENCH_RUNS (rounds, default 3), BENCH_WORK (inputs, default
# /tmp/vocabulor-merge-bench). Needs /usr/bin/python3 with python3-distributed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_WORK:-/tmp/vocabulor-merge-bench}
runs=${BENCH_RUNS:-3}
megabytes=${BENCH_MB:-100}
pieces=${BENCH_PIECES:-4}
build="$root/build-release"
cli="$build/vocabulor-cli"
options=("$@")
mkdir -p "$work"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVOCABULOR_GUI=OFF \
  -DVOCABULOR_TESTS=OFF -DVOCABULOR_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target vocabulor-cli >/dev/null

corpus="$work/corpus-$megabytes.txt"
if [ ! -s "$corpus" ]; then
  /usr/bin/python3 - "$corpus" "$megabytes" <<'PY'
import random, sys
rng = random.Random(2026)
letters = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzéèüößжлσ"
vocabulary, out, size, limit = [], [], 0, int(sys.argv[2]) * 1_000_000
with open(sys.argv[1], "w", encoding="utf-8") as file:
    while size < limit:
        words = []
        for _ in range(12):
            if vocabulary and rng.random() < 0.97:
                words.append(vocabulary[min(int(rng.paretovariate(0.9)) - 1, len(vocabulary) - 1)])
            else:
                vocabulary.append("".join(rng.choice(letters) for _ in range(rng.randint(3, 12))))
                words.append(vocabulary[-1])
        line = " ".join(words) + ".\n"
        file.write(line)
        size += len(line.encode())
PY
fi
rm -f "$work"/piece.* "$work"/*.list
(cd "$work" && split -n "l/$pieces" -d "$corpus" piece.)
sources=("$work"/piece.??)

# time_of NAME COMMAND...: runs it, keeps "seconds kilobytes" in times[NAME].
declare -A times
time_of() {
  local name=$1; shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null
  times[$name]+="$(cat "$work/time");"
}
# The steps of the ways that take several commands, for bash -c.
export cli opts="${options[*]:-}"
list_one() { "$cli" $opts --quiet "$1" "$1.list"; }
merge_tree() {  # merge_tree OUTPUT LIST...: neighbours two at a time, in order
  local output=$1 next i; shift
  local level=("$@")
  while [ ${#level[@]} -gt 1 ]; do
    next=()
    for ((i = 0; i < ${#level[@]}; i += 2)); do
      if [ $((i + 1)) -lt ${#level[@]} ]; then
        "$cli" $opts --quiet --merge -o "${level[i]}+" "${level[i]}" "${level[i+1]}"
        next+=("${level[i]}+")
      else
        next+=("${level[i]}")
      fi
    done
    level=("${next[@]}")
  done
  cp "${level[0]}" "$output"
}
export -f list_one merge_tree

for ((round = 0; round < runs; round++)); do
  time_of "one run over the pieces" "$cli" "${options[@]}" --quiet -o "$work/one" "${sources[@]}"
  time_of "list the pieces, one at a time" bash -c 'for s; do list_one "$s"; done' _ "${sources[@]}"
  time_of "list the pieces, two at a time" bash -c 'printf "%s\n" "$@" | xargs -P2 -I{} bash -c "list_one {}"' \
    _ "${sources[@]}"
  lists=("${sources[@]/%/.list}")
  time_of "merge the lists at once" "$cli" "${options[@]}" --quiet --merge -o "$work/merged" "${lists[@]}"
  time_of "merge the lists two at a time" bash -c 'merge_tree "$@"' _ "$work/tree" "${lists[@]}"
  time_of "dask_words.py, 2 workers (with start-up)" /usr/bin/python3 "$root/examples/dask_words.py" \
    --workers 2 --cli "$cli" -o "$work/dask" "${sources[@]}" -- "${options[@]}"
  for made in merged tree dask; do
    cmp "$work/one" "$work/$made" || { echo "FAIL: $made differs from one run" >&2; exit 1; }
  done
done

echo "$(du -m "$corpus" | cut -f1) MB in ${#sources[@]} pieces, options: ${options[*]:-none}; $(wc -l <"$work/one") words;" \
  "lists $(cat "${lists[@]}" | wc -c) bytes; median of $runs rounds"
for name in "one run over the pieces" "list the pieces, one at a time" "list the pieces, two at a time" \
            "merge the lists at once" "merge the lists two at a time" "dask_words.py, 2 workers (with start-up)"; do
  echo "${times[$name]}" | tr ';' '\n' | grep . | sort -n | awk -v name="$name" '
    { t[NR] = $1; m[NR] = $2 } END { printf "%8.2f s %8.1f MB  %s\n", t[int((NR + 1) / 2)], m[int((NR + 1) / 2)] / 1024, name }'
done

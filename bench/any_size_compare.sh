#!/usr/bin/env bash
# Times vocabulor-cli on a source read as a stream against the same source
# mapped, with elapsed and processor time, peak resident memory and the
# largest file the run held open (its temporary files included):
#   pipe    about 5 GB of prose (a 64 MB piece repeated), as a file and
#           through a pipe (cat FILE | vocabulor-cli -): a stream makes no
#           temporary copy, and should cost at most 1.2 times the mapped run
#   sparse  a 5 GiB sparse file (made with truncate) holding four words, one
#           of them across 4 GiB: mapped, and through a pipe
#   gzip    about 1 GB of prose compressed with gzip: read directly, and as
#           zcat FILE | vocabulor-cli -
# All outputs of a case are checked to be the same first.
# usage: bench/any_size_compare.sh [pipe|sparse|gzip ...]   (default: all)
# Environment: BENCH_DIR (where the files go, default /tmp; they are removed
# at the end), BENCH_CLI (default: build-release/vocabulor-cli, built here).
# Needs: python3, gzip, GNU time; about 6 GB free in BENCH_DIR.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${BENCH_DIR:-/tmp}/vocabulor-any-size.XXXXXX")
trap 'rm -rf "$work"' EXIT
cli=${BENCH_CLI:-}
if [ -z "$cli" ]; then
  build="$root/build-release"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVOCABULOR_GUI=OFF \
    -DVOCABULOR_TESTS=OFF -DVOCABULOR_BENCH=OFF >/dev/null
  cmake --build "$build" -j2 --target vocabulor-cli >/dev/null
  cli="$build/vocabulor-cli"
fi

make_piece() {  # make_piece FILE: 64 MB of prose, a vocabulary of 200,000 words
  python3 - "$1" <<'PY'
import itertools, random, sys
rng = random.Random(24)
syllables = "ka lo mi ne ru sa to ve pi da go fu re chi an el or un ist ber".split()
words = ["".join(rng.choice(syllables) for _ in range(rng.randint(2, 5))) for _ in range(200000)]
# Zipf's law, as words are drawn in prose.
cumulative = list(itertools.accumulate(1.0 / (i + 1) for i in range(len(words))))
out = []
size = 0
while size < 64 << 20:
    drawn = rng.choices(words, cum_weights=cumulative, k=120000)
    for i in range(0, len(drawn), 12):
        line = " ".join(drawn[i:i + 12]) + ".\n"
        out.append(line)
        size += len(line)
open(sys.argv[1], "w").write("".join(out))
PY
}

# Runs "$@" (a shell command line) under GNU time, watching the largest file
# the vocabulor-cli process holds open; prints one line of figures.
measure() {  # measure LABEL COMMAND
  local label=$1 command=$2 largest=0 pid size
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" bash -c "$command" &
  local runner=$!
  while kill -0 "$runner" 2>/dev/null; do
    for pid in $(pgrep -f "^$cli" || true); do
      for fd in /proc/"$pid"/fd/*; do
        size=$(stat -L -c %s "$fd" 2>/dev/null || echo 0)
        [ -f "$fd" ] && [ "$size" -gt "$largest" ] && [ "$(readlink "$fd")" != "$source" ] && largest=$size
      done
    done
    sleep 0.5
  done
  wait "$runner"
  read -r elapsed user system peak <"$work/time"
  printf '%-34s %8.1f s elapsed %8.1f s cpu %8.1f MiB peak %10.1f MiB largest other file\n' "$label" \
    "$elapsed" "$(echo "$user + $system" | bc)" "$(echo "$peak / 1024" | bc -l)" \
    "$(echo "$largest / 1048576" | bc -l)"
}

same_outputs() {
  cmp -s "$work/a.out" "$work/b.out" || { echo "FAIL: the outputs differ" >&2; exit 1; }
}

case_pipe() {
  make_piece "$work/piece.txt"
  for _ in $(seq 80); do cat "$work/piece.txt"; done >"$work/big.txt"
  source="$work/big.txt"
  echo "== pipe: $(du -h "$source" | cut -f1) of prose"
  measure "file (mapped)" "$cli --stats $source $work/a.out 2>$work/a.err"
  measure "cat FILE | vocabulor-cli -" "cat $source | $cli --stats - $work/b.out 2>$work/b.err"
  same_outputs
  rm -f "$source"
}

case_sparse() {
  source="$work/sparse.txt"
  python3 - "$source" <<'PY'
import sys
size = 5 << 30
with open(sys.argv[1], "wb") as f:
    f.truncate(size)
    for at, word in [(0, b"alpha "), ((1 << 30) - 3, b" crossing "), ((1 << 32) - 4, b" fourgib "), (size - 6, b" omega")]:
        f.seek(at)
        f.write(word)
PY
  echo "== sparse: a 5 GiB sparse file"
  measure "file (mapped)" "$cli --stats $source $work/a.out 2>$work/a.err"
  measure "cat FILE | vocabulor-cli -" "cat $source | $cli --stats - $work/b.out 2>$work/b.err"
  same_outputs
  rm -f "$source"
}

case_gzip() {
  make_piece "$work/piece.txt"
  for _ in $(seq 16); do cat "$work/piece.txt"; done | gzip -1 >"$work/big.txt.gz"
  source="$work/big.txt.gz"
  echo "== gzip: $(du -h "$source" | cut -f1) of gzip, 1 GiB of prose"
  measure "vocabulor-cli FILE.gz" "$cli --stats $source $work/a.out 2>$work/a.err"
  measure "zcat FILE.gz | vocabulor-cli -" "zcat $source | $cli --stats - $work/b.out 2>$work/b.err"
  same_outputs
}

cases=("$@")
[ ${#cases[@]} -eq 0 ] && cases=(pipe sparse gzip)
for c in "${cases[@]}"; do "case_$c"; done

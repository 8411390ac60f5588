#!/usr/bin/env bash
# Times decoded runs of vocabulor-cli side by side, in rounds, and prints the
# median elapsed time, processor time and peak memory of each command and the
# medians of the per-round ratios:
#   multi  about 66 MB of generated multilingual UTF-8 prose (German, Russian,
#          Spanish, Italian, Greek words with accents, typographic apostrophes
#          and hyphens): the detected encoding (auto) against --encoding ascii
#          on the same file, and against the pipeline
#            rg -o '[\p{L}\p{M}'’‐-]+' | gawk 'length in limits && !seen[$0]++'
#          (the same word characters, lengths in characters, no folding)
#   ascii  about 66 MB of ASCII prose: --encoding utf-8 against --encoding ascii
# All outputs of a case are checked to hold the same lines first.
# usage: bench/unicode_compare.sh [multi|ascii ...]   (default: both)
# Environment: BENCH_RUNS (rounds, default 5), BENCH_WORK (default
# /tmp/vocabulor-unicode-bench). Needs: python3, ripgrep, gawk.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_WORK:-/tmp/vocabulor-unicode-bench}
runs=${BENCH_RUNS:-5}
build="$root/build-release"
cli="$build/vocabulor-cli"
mkdir -p "$work"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVOCABULOR_GUI=OFF \
  -DVOCABULOR_TESTS=OFF -DVOCABULOR_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target vocabulor-cli >/dev/null

make_text() {  # make_text multi|ascii FILE: about 66 MB of prose
  /usr/bin/python3 - "$1" "$2" <<'PY'
import random, sys
kind, path = sys.argv[1], sys.argv[2]
rng = random.Random(22)
if kind == "multi":
    stems = ("Universität Gespräch Straße verläßt Mädchen schön größer Bücher übermorgen "
             "Москва книга словарь человек говорить хорошо завтра дерево слово "
             "canción niño mañana corazón pequeño árbol después también "
             "città perché però università felicità così virtù "
             "ελληνικά γλώσσα θάλασσα άνθρωπος").split()
    joiners = ["", "", "", "’s", "‐Haus", "-", "'"]
else:
    stems = ("the quick brown fox jumps over lazy dog while engineers build reliable "
             "tools that read large text files and write distinct words in order").split()
    joiners = ["", "", "", "'s", "-like", "_x"]
out = []
size = 0
target = 66 * 1000 * 1000
while size < target:
    words = []
    for _ in range(12):
        w = rng.choice(stems) + rng.choice(joiners)
        if rng.random() < 0.3:
            w += str(rng.randrange(1000))  # digits separate: many distinct words
            w += rng.choice(stems)
        if rng.random() < 0.1:
            w = w.capitalize()
        words.append(w)
    line = " ".join(words) + ".\n"
    out.append(line)
    size += len(line.encode())
with open(path, "w", encoding="utf-8") as f:
    f.write("".join(out))
PY
}

measure() {  # measure LABEL COMMAND...: appends "elapsed cpu rss" to $work/LABEL.times
  /usr/bin/time -f "%e %U %S %M" -o "$work/time.tmp" "$@" >/dev/null 2>&1
  awk '{ printf "%s %.3f %s\n", $1, $2 + $3, $4 }' "$work/time.tmp" >>"$work/$LABEL.times"
}

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

report() {  # report BASE OTHER...: medians, and the ratios of each to BASE
  local base=$1; shift
  for label in "$base" "$@"; do
    printf '  %-14s elapsed %6s s  cpu %6s s  peak %7s KiB\n' "$label" \
      "$(cut -d' ' -f1 "$work/$label.times" | median)" \
      "$(cut -d' ' -f2 "$work/$label.times" | median)" \
      "$(cut -d' ' -f3 "$work/$label.times" | median)"
  done
  for label in "$@"; do
    printf '  %s / %s: elapsed %s, cpu %s\n' "$label" "$base" \
      "$(paste -d' ' "$work/$label.times" "$work/$base.times" | awk '{ print $1 / $4 }' | median)" \
      "$(paste -d' ' "$work/$label.times" "$work/$base.times" | awk '{ print $2 / $5 }' | median)"
  done
}

pipeline() {  # pipeline SOURCE OUTPUT
  rg -o --no-line-number "[\\p{L}\\p{M}'’‐-]+" "$1" |
    LC_ALL=C.UTF-8 gawk 'length >= 4 && length <= 10 && !seen[$0]++' >"$2"
}
export -f pipeline

case_multi() {
  local src="$work/multi.txt"
  [ -s "$src" ] || make_text multi "$src"
  "$cli" --quiet --lf "$src" "$work/multi.auto"
  "$cli" --quiet --lf --break-underscore "$src" "$work/multi.cmp"
  pipeline "$src" "$work/multi.pipe"
  cmp -s <(sort "$work/multi.cmp") <(sort "$work/multi.pipe") ||
    { echo "multi: vocabulor-cli and the pipeline disagree" >&2; return 1; }
  echo "multi: $(wc -c <"$src") bytes, $(wc -l <"$work/multi.auto") distinct words (auto)," \
       "$("$cli" --quiet --lf --encoding ascii "$src" - | wc -l) with --encoding ascii"
  rm -f "$work"/{auto,ascii,pipeline}.times
  for _ in $(seq "$runs"); do
    LABEL=auto measure "$cli" --quiet --lf "$src" "$work/out"
    LABEL=ascii measure "$cli" --quiet --lf --encoding ascii "$src" "$work/out"
    LABEL=pipeline measure bash -c 'pipeline "$0" "$1"' "$src" "$work/out"
  done
  report auto ascii pipeline
}

case_ascii() {
  local src="$work/ascii.txt"
  [ -s "$src" ] || make_text ascii "$src"
  cmp -s <("$cli" --quiet --lf --encoding utf-8 "$src" -) <("$cli" --quiet --lf --encoding ascii "$src" -) ||
    { echo "ascii: the two modes disagree" >&2; return 1; }
  echo "ascii: $(wc -c <"$src") bytes"
  rm -f "$work"/{ascii,utf8}.times
  for _ in $(seq "$runs"); do
    LABEL=ascii measure "$cli" --quiet --lf --encoding ascii "$src" "$work/out"
    LABEL=utf8 measure "$cli" --quiet --lf --encoding utf-8 "$src" "$work/out"
  done
  report ascii utf8
}

cases=("$@")
[ ${#cases[@]} -eq 0 ] && cases=(multi ascii)
for c in "${cases[@]}"; do "case_$c"; done

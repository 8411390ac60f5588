#!/usr/bin/env bash
# Times vocabulor-cli against the classic pipeline
#   LC_ALL=C tr -cs WORDCHARS '\n' | LC_ALL=C mawk 'length within limits && !seen[$0]++'
# with the same word characters and length limits, on three inputs:
#   text   a real technical text of about 50 MB (the system's manual pages)
#   dict   a dictionary, one word per line, nearly every word new
#   large  about 400 MB of text (peak memory)
# and prints the ratio of the median times and the peak resident memory of
# both, after checking that both outputs hold the same words in the same order.
#
# usage: bench/compare_pipeline.sh [text|dict|large ...]   (default: all three)
# Needs: hyperfine, mawk, GNU time, wamerican-insane (apt-get install them).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_WORK:-/tmp/vocabulor-bench}
runs=${BENCH_RUNS:-5}
build="$root/build-release"
cli="$build/vocabulor-cli"
mkdir -p "$work"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVOCABULOR_GUI=OFF \
  -DVOCABULOR_TESTS=OFF -DVOCABULOR_BENCH=OFF >/dev/null
cmake --build "$build" --target vocabulor-cli -j"$(nproc)" >/dev/null

# Default word bytes: letters, apostrophes (39, 146), hyphen and dashes
# (45, 150, 151, 173) and underscore.
word_chars="A-Za-z'_\\222\\226\\227\\255-"
pipeline="LC_ALL=C tr -cs \"$word_chars\" '\\n' < SRC | LC_ALL=C mawk 'length(\$0) >= 4 && length(\$0) <= 10 && !seen[\$0]++' > OUT"

make_text() {  # about 50 MB of manual pages, in a fixed order
  local target=$work/text.txt
  [ -s "$target" ] && return
  find /usr/share/man -name '*.gz' | LC_ALL=C sort | while read -r page; do
    zcat -f "$page" 2>/dev/null || true
  done | head -c 52428800 > "$target"
}

make_dict() {
  local target=$work/dict.txt
  [ -s "$target" ] && return
  local list=/usr/share/dict/american-english-insane
  [ -r "$list" ] || { echo "install wamerican-insane" >&2; exit 1; }
  cp "$list" "$target"
}

make_large() {
  local target=$work/large.txt
  [ -s "$target" ] && return
  make_text
  for _ in 1 2 3 4 5 6 7 8; do cat "$work/text.txt"; done > "$target"
}

peak_kib() {  # peak resident set of a shell command, in KiB
  /usr/bin/time -f '%M' -o "$work/time.out" sh -c "$1" >/dev/null
  cat "$work/time.out"
}

measure() {
  local name=$1 src=$work/$1.txt
  local ours="$cli --quiet $src $work/$name.ours"
  local theirs=${pipeline//SRC/$src}
  theirs=${theirs//OUT/$work/$name.theirs}
  hyperfine --style none --warmup 1 --runs "$runs" --export-json "$work/$name.json" \
    -n vocabulor "$ours" -n pipeline "$theirs" >/dev/null
  if ! cmp -s <(tr -d '\r' < "$work/$name.ours") "$work/$name.theirs"; then
    echo "$name: outputs differ ($(wc -l < "$work/$name.ours") vs $(wc -l < "$work/$name.theirs") lines)"
  fi
  local ours_kib theirs_kib
  ours_kib=$(peak_kib "$ours")
  theirs_kib=$(peak_kib "$theirs")
  python3 - "$work/$name.json" "$name" "$ours_kib" "$theirs_kib" "$(stat -c %s "$src")" \
    "$(wc -l < "$work/$name.ours")" <<'PY'
import json, statistics, sys
path, name, ours_kib, theirs_kib, size, words = sys.argv[1:]
results = {r["command"]: r["times"] for r in json.load(open(path))["results"]}
ours, theirs = statistics.median(results["vocabulor"]), statistics.median(results["pipeline"])
print(f"{name:6} {int(size)/1e6:7.1f} MB {int(words):8d} words | vocabulor {ours:7.3f} s "
      f"{int(ours_kib)/1024:6.1f} MiB | pipeline {theirs:7.3f} s {int(theirs_kib)/1024:6.1f} MiB "
      f"| time ratio {ours/theirs:5.2f}")
PY
}

cases=("$@")
[ ${#cases[@]} -eq 0 ] && cases=(text dict large)
for c in "${cases[@]}"; do
  "make_$c"
  measure "$c"
done

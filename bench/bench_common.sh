# What the comparison scripts share: the Release vocabulor-cli and the
# hash-set program they time, and the generated inputs, made once in $work
# and kept there. Sourced; needs $root, $work, python3 and, for the
# dictionary, wamerican-insane.

# Builds $cli (build-release/vocabulor-cli) and $hash_set beside it.
build_bench_programs() {
  local build="$root/build-release"
  cli="$build/vocabulor-cli"
  hash_set="$build/hash_set_words"
  mkdir -p "$work"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVOCABULOR_GUI=OFF \
    -DVOCABULOR_TESTS=OFF -DVOCABULOR_BENCH=OFF >/dev/null
  cmake --build "$build" --target vocabulor-cli -j"$(nproc)" >/dev/null
  c++ -O2 -std=c++20 -Wall -Wextra -Wpedantic -Wshadow -Werror \
    "$root/bench/hash_set_words.cpp" -o "$hash_set"
}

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

make_distinct() {  # count seed: distinct random words of 5 to 10 letters
  local target=$work/d$1.txt
  [ -s "$target" ] && return
  python3 - "$2" "$3" > "$target" <<'PY'
import random, sys
count, seed = int(sys.argv[1]), int(sys.argv[2])
rng, seen, letters = random.Random(seed), set(), "abcdefghijklmnopqrstuvwxyz"
out = sys.stdout
while len(seen) < count:
    word = "".join(rng.choices(letters, k=rng.randint(5, 10)))
    if word not in seen:
        seen.add(word)
        out.write(word + "\n")
PY
}
make_d1m() { make_distinct 1m 1000000 1; }
make_d3m() { make_distinct 3m 3000000 3; }

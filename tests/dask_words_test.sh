#!/bin/bash
# examples/dask_words.py on a local cluster of two workers against one run of
# vocabulor-cli over the same shards, byte for byte, under several options;
# and a shard that cannot be read fails it, the output left as it was.
# usage: dask_words_test.sh SOURCE_DIR CLI
set -u
src=$1
cli=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# About 2 MB of UTF-8 prose from a growing vocabulary, cut at line ends
# into shards of about 300 kB.
/usr/bin/python3 - "$work/corpus.txt" <<'PY'
import random, sys
rng = random.Random(25)
letters = "abcdefghijklmnopqrstuvwxyzéüßжλ"
vocabulary = []
lines = []
size = 0
while size < 2_000_000:
    words = []
    for _ in range(rng.randint(5, 14)):
        if vocabulary and rng.random() < 0.8:
            word = vocabulary[min(int(rng.paretovariate(1.1)) - 1, len(vocabulary) - 1)]
        else:
            word = "".join(rng.choice(letters) for _ in range(rng.randint(3, 11)))
            vocabulary.append(word)
        words.append(word.capitalize() if rng.random() < 0.1 else word)
    line = " ".join(words) + rng.choice([".", ",", "!", " don't", " well-known"]) + rng.choice(["\n", "\r\n"])
    lines.append(line)
    size += len(line.encode())
open(sys.argv[1], "w", encoding="utf-8", newline="").write("".join(lines))
PY
(cd "$work" && split -C 300k -d corpus.txt shard.)
shards=("$work"/shard.*)

status=0
for options in "" "--count --lf" "--count --word-size --case-insensitive --min 5"; do
  # shellcheck disable=SC2086  # the options are separate words
  "$cli" $options --quiet -o "$work/expected" "${shards[@]}" || exit 1
  start=$SECONDS
  # shellcheck disable=SC2086
  if ! /usr/bin/python3 "$src/examples/dask_words.py" --workers 2 --cli "$cli" -o "$work/got" \
      "${shards[@]}" -- $options 2>"$work/err"; then
    echo "FAIL: dask_words.py with '$options':" >&2
    cat "$work/err" >&2
    status=1
  elif ! cmp "$work/expected" "$work/got"; then
    echo "FAIL: dask_words.py with '$options' differs from one run" >&2
    status=1
  else
    echo "ok: ${#shards[@]} shards, '$options', $(wc -l <"$work/got") words, $((SECONDS - start)) s"
  fi
done

echo before >"$work/kept"
if /usr/bin/python3 "$src/examples/dask_words.py" --workers 2 --cli "$cli" -o "$work/kept" \
    "${shards[0]}" "$work/missing" 2>"$work/err"; then
  echo "FAIL: a missing shard did not fail dask_words.py" >&2
  status=1
elif ! grep -q "missing: Err: \[OnBtnSrc\]: Can't open Src file" "$work/err" ||
     [ "$(cat "$work/kept")" != before ] || ls -A "$work" | grep -q '^\.vocabulor-'; then
  echo "FAIL: a missing shard: the message, or the output left as it was:" >&2
  cat "$work/err" >&2
  status=1
else
  echo "ok: a missing shard fails the run and leaves the output"
fi
exit $status

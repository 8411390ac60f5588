#!/usr/bin/env bash
# Times decoded runs of vocabulor-cli side by side, in rounds, and prints the
# median elapsed time, processor time and peak memory of each command and the
# medians of the per-round ratios:
#   multi  about 66 MB of generated multilingual UTF-8 prose (a vocabulary of
#          150,000 words built from German, Russian, Spanish, Italian and Greek
#          syllables, drawn by Zipf's law; typographic apostrophes and
#          hyphens): the detected encoding (auto) against --encoding ascii
#          on the same file, and against the pipeline
#            rg -o '[\p{L}\p{M}'’‐-]+' | gawk 'length in limits && !seen[$0]++'
#          (about the same words: the pipeline keeps joiners at word edges,
#          which the decoded rules leave out), and
#          against --encoding ascii on the same text with each character past
#          ASCII written as the letter q (the same words: the cost of decoding)
#   ascii  about 66 MB of ASCII prose: --encoding utf-8 against --encoding ascii
#   thai, chinese  about 8 MB of generated Thai (phrases of words without
#          spaces, a space between phrases) or Chinese (clauses between
#          commas and full stops), from a few hundred common words drawn by
#          Zipf's law: vocabulor-cli --min 1 (runs cut by ICU's dictionaries)
#          against bench/icu_word_loop, ICU's own word iterator walking the
#          same text (reading it, converting it to UTF-16, counting words)
# The decoded rules cut at Unicode's word boundaries, so their words differ
# from the byte rules' and the pipeline's at digits and at joiners on word
# edges: the outputs are counted, not compared.
# usage: bench/unicode_compare.sh [multi|ascii|thai|chinese ...]
#        (default: all four)
# Environment: BENCH_RUNS (rounds, default 5), BENCH_WORK (default
# /tmp/vocabulor-unicode-bench). Needs: python3, ripgrep, gawk, libicu-dev.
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
icu_loop="$build/icu_word_loop"
c++ -O2 -std=c++20 -Wall -Wextra -Werror "$root/bench/icu_word_loop.cpp" -licuuc -o "$icu_loop"

make_text() {  # make_text multi|ascii FILE: about 66 MB of prose
  /usr/bin/python3 - "$1" "$2" <<'PY'
import random, sys
kind, path = sys.argv[1], sys.argv[2]
rng = random.Random(22)
if kind == "multi":
    # A vocabulary of some 150,000 words made of each language's syllables,
    # drawn with Zipf's law as words are in prose: a few very common, most rare.
    alphabets = {
        "de": "ver ge be ein ung keit lich sch ä ö ü ß stra tz ach isch aus über größ mäd".split(),
        "ru": "ра по ко на ли ст во ни ов ен то ка ре жи щи ё ый ть".split(),
        "es": "ca ña ni ón ción ma te ri da lo mi za ía é ú cor bre".split(),
        "it": "ci tà per ché re no si bi le gio vi zio ò sta gli".split(),
        "el": "θά λα σσα άν θρω πος γλώ σσα ελ λη νι κά".split(),
    }
    vocabulary = set()
    languages = list(alphabets.values())
    while len(vocabulary) < 150000:
        syllables = rng.choice(languages)
        vocabulary.add("".join(rng.choice(syllables) for _ in range(rng.randint(2, 5))))
    stems = sorted(vocabulary)
    rng.shuffle(stems)
    joiners = ["", "", "", "", "", "", "’s", "‐Haus", "-", "'"]
else:
    stems = ("the quick brown fox jumps over lazy dog while engineers build reliable "
             "tools that read large text files and write distinct words in order").split()
    joiners = ["", "", "", "'s", "-like", "_x"]
weights = [1.0 / (rank + 1) for rank in range(len(stems))]
cumulative = []
total = 0.0
for w in weights:
    total += w
    cumulative.append(total)
out = []
size = 0
target = 66 * 1000 * 1000
while size < target:
    words = []
    for stem in rng.choices(stems, cum_weights=cumulative, k=12):
        w = stem + rng.choice(joiners)
        if kind != "multi" and rng.random() < 0.3:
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
  echo "multi: $(wc -l <"$work/multi.cmp") distinct words, $(wc -l <"$work/multi.pipe") by the pipeline"
  # The same text with each character past ASCII written as one ASCII letter:
  # the same words, as the byte rules read them, for the cost of decoding.
  local letters="$work/multi-letters.txt"
  [ -s "$letters" ] || LC_ALL=C.UTF-8 sed 's/[^\x00-\x7F]/q/g' "$src" >"$letters"
  echo "multi: $(wc -c <"$src") bytes, $(wc -l <"$work/multi.auto") distinct words (auto)," \
       "$("$cli" --quiet --lf --encoding ascii "$src" - | wc -l) with --encoding ascii," \
       "$("$cli" --quiet --lf --encoding ascii "$letters" - | wc -l) in the text of ASCII letters"
  rm -f "$work"/{auto,ascii,letters,pipeline}.times
  for _ in $(seq "$runs"); do
    LABEL=auto measure "$cli" --quiet --lf "$src" "$work/out"
    LABEL=ascii measure "$cli" --quiet --lf --encoding ascii "$src" "$work/out"
    LABEL=letters measure "$cli" --quiet --lf --encoding ascii "$letters" "$work/out"
    LABEL=pipeline measure bash -c 'pipeline "$0" "$1"' "$src" "$work/out"
  done
  report auto ascii letters pipeline
}

case_ascii() {
  local src="$work/ascii.txt"
  [ -s "$src" ] || make_text ascii "$src"
  echo "ascii: $(wc -c <"$src") bytes, $("$cli" --quiet --lf --encoding utf-8 "$src" - | wc -l) distinct" \
       "words decoded, $("$cli" --quiet --lf --encoding ascii "$src" - | wc -l) by the byte rules"
  rm -f "$work"/{ascii,utf8}.times
  for _ in $(seq "$runs"); do
    LABEL=ascii measure "$cli" --quiet --lf --encoding ascii "$src" "$work/out"
    LABEL=utf8 measure "$cli" --quiet --lf --encoding utf-8 "$src" "$work/out"
  done
  report ascii utf8
}

make_dictionary_text() {  # make_dictionary_text thai|chinese FILE: about 8 MB
  /usr/bin/python3 - "$1" "$2" <<'PY'
import random, sys
kind, path = sys.argv[1], sys.argv[2]
rng = random.Random(31)
if kind == "thai":
    words = ("ประเทศ ไทย ภาษา คน เมือง วัน นี้ อากาศ ดี มาก ผม เธอ เรา เขา ไป มา กิน ข้าว น้ำ "
             "บ้าน โรงเรียน นักเรียน ครู หนังสือ อ่าน เขียน พูด ฟัง รัก ชอบ ทำงาน เงิน ตลาด รถ ถนน "
             "ทะเล ภูเขา แม่น้ำ ต้นไม้ ดอกไม้ สวย ใหญ่ เล็ก ร้อน เย็น ใหม่ เก่า เร็ว ช้า สนุก "
             "ความ สุข ทุกข์ ชีวิต ครอบครัว เพื่อน พ่อ แม่ ลูก พี่ น้อง เวลา ปี เดือน สัปดาห์ "
             "รัฐบาล เศรษฐกิจ การศึกษา วิทยาศาสตร์ คอมพิวเตอร์ โทรศัพท์ ข่าว ประชาชน สังคม").split()
    phrase_sep, clause_sep = [" "], [" ", " ", "\n"]
else:
    words = ("我们 你们 他们 今天 明天 中国 北京 上海 学生 老师 学校 图书馆 看书 写字 说话 工作 "
             "公司 经济 发展 社会 文化 历史 科学 技术 计算机 电话 新闻 人民 政府 国家 城市 "
             "农村 家庭 朋友 父母 孩子 时间 问题 方法 希望 喜欢 认为 知道 可以 需要 应该 "
             "非常 已经 一起 因为 所以 但是 如果 天气 很 好 大 小 多 少 新 老 的 了 在 是 有 "
             "和 也 都 去 来 吃 喝 看 听 做 买 卖 山 水 河 海 花 树").split()
    phrase_sep, clause_sep = ["，", "，", "。"], ["", "", "\n"]
cumulative, total = [], 0.0
for rank in range(len(words)):
    total += 1.0 / (rank + 1)
    cumulative.append(total)
out, size = [], 0
while size < 8 * 1000 * 1000:
    line = ""
    for _ in range(rng.randint(3, 8)):
        line += "".join(rng.choices(words, cum_weights=cumulative, k=rng.randint(4, 12)))
        line += rng.choice(phrase_sep)
    line += rng.choice(clause_sep)
    out.append(line)
    size += len(line.encode())
with open(path, "w", encoding="utf-8") as f:
    f.write("".join(out))
PY
}

case_dictionary() {  # case_dictionary thai|chinese
  local src="$work/$1.txt"
  [ -s "$src" ] || make_dictionary_text "$1" "$src"
  echo "$1: $(wc -c <"$src") bytes, $("$cli" --quiet --lf --min 1 "$src" - | wc -l) distinct words," \
       "$("$cli" --quiet --lf --min 1 --count "$src" - | awk '{ n += $1 } END { print n }') words;" \
       "ICU's loop: $("$icu_loop" "$src") words"
  rm -f "$work"/{ours,icu}.times
  for _ in $(seq "$runs"); do
    LABEL=ours measure "$cli" --quiet --lf --min 1 "$src" "$work/out"
    LABEL=icu measure "$icu_loop" "$src"
  done
  report icu ours
}
case_thai() { case_dictionary thai; }
case_chinese() { case_dictionary chinese; }

cases=("$@")
[ ${#cases[@]} -eq 0 ] && cases=(multi ascii thai chinese)
for c in "${cases[@]}"; do "case_$c"; done

#!/usr/bin/env python3
"""Writes scan/unicode_tables.cpp from the Unicode Character Database.

Usage: tools/gen_unicode_tables.py [UCD directory] [output file]
Defaults: /usr/share/unicode (Debian's unicode-data) and scan/unicode_tables.cpp
beside this script.

Every per-code-point property becomes a three-stage table (see Trie) whose
stage sizes are chosen to make it smallest. Hangul syllables are left to the lookups, which handle them
arithmetically.
"""

import os
import re
import sys

CODE_POINTS = 0x110000
HANGUL_FIRST, HANGUL_LAST = 0xAC00, 0xD7A3

# Word classes, as the C++ enum UnicodeWordClass numbers them.
WORD_OTHER, WORD_LETTER, WORD_MARK = 0, 1, 2
# Word_Break and Grapheme_Cluster_Break values, as the C++ enums WordBreak and
# GraphemeBreak number them.
WORD_BREAKS = ["Other", "CR", "LF", "Newline", "Extend", "ZWJ", "Regional_Indicator", "Format",
               "Katakana", "Hebrew_Letter", "ALetter", "Single_Quote", "Double_Quote", "MidNumLet",
               "MidLetter", "MidNum", "Numeric", "ExtendNumLet", "WSegSpace"]
GRAPHEME_BREAKS = ["Other", "CR", "LF", "Control", "Extend", "ZWJ", "Regional_Indicator", "Prepend",
                   "SpacingMark", "L", "V", "T", "LV", "LVT"]
# Code points that belong to a word but are left out of it as written: the
# soft hyphen and the Arabic tatweel, which only stretch or break a line.
DROPPED = {0x00AD, 0x0640}
# NFC quick-check values, as the C++ enum UnicodeNfcQuickCheck numbers them.
QC_YES, QC_MAYBE, QC_NO = 0, 1, 2


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                yield line


def parse_range(text):
    first, _, last = text.strip().partition("..")
    return int(first, 16), int(last or first, 16)


def ucd_version(ucd):
    with open(os.path.join(ucd, "DerivedNormalizationProps.txt"), encoding="utf-8") as f:
        match = re.search(r"DerivedNormalizationProps-(\d+\.\d+\.\d+)", f.readline())
    return match.group(1) if match else "unknown"


class UnicodeData:
    """The fields of UnicodeData.txt that the tables need, per code point."""

    def __init__(self, path):
        self.category = ["Cn"] * CODE_POINTS
        self.combining_class = [0] * CODE_POINTS
        self.decomposition = {}  # canonical, one level
        self.lower = {}
        range_start = None
        for line in read_lines(path):
            fields = line.split(";")
            cp = int(fields[0], 16)
            if fields[1].endswith(", First>"):
                range_start = cp
                continue
            first = range_start if fields[1].endswith(", Last>") else cp
            range_start = None
            for c in range(first, cp + 1):
                self.category[c] = fields[2]
                self.combining_class[c] = int(fields[3])
            if fields[5] and not fields[5].startswith("<"):
                self.decomposition[cp] = [int(x, 16) for x in fields[5].split()]
            if fields[13]:
                self.lower[cp] = int(fields[13], 16)

    def full_decomposition(self, cp):
        if cp not in self.decomposition:
            return [cp]
        result = []
        for part in self.decomposition[cp]:
            result += self.full_decomposition(part)
        return result


def read_property(path, name):
    """Code point -> value of one property of DerivedNormalizationProps.txt."""
    values = {}
    for line in read_lines(path):
        fields = [f.strip() for f in line.split(";")]
        if fields[1] != name:
            continue
        first, last = parse_range(fields[0])
        for c in range(first, last + 1):
            values[c] = fields[2] if len(fields) > 2 else True
    return values


def word_classes(data):
    kinds = {"L": WORD_LETTER, "M": WORD_MARK}
    return [kinds.get(gc[0], WORD_OTHER) for gc in data.category]


def read_classes(path, names, prop=None):
    """Per code point, the index in `names` of its value in a property file
    (0, the first name, where the file is silent)."""
    values = [0] * CODE_POINTS
    for line in read_lines(path):
        fields = [f.strip() for f in line.split(";")]
        if prop is not None:
            if fields[1] != prop:
                continue
            value = 1
        else:
            value = names.index(fields[1])
        first, last = parse_range(fields[0])
        for c in range(first, last + 1):
            values[c] = value
    return values


def break_props(data, ucd):
    """Per code point: Word_Break | Grapheme_Cluster_Break << 5 |
    Extended_Pictographic << 9 | letter << 10 | dropped << 11. A letter is what
    makes a word segment a word: General Category L*, or a Word_Break letter
    class that is no punctuation (circled letters), less the dropped ones."""
    aux = os.path.join(ucd, "auxiliary")
    word = read_classes(os.path.join(aux, "WordBreakProperty.txt"), WORD_BREAKS)
    grapheme = read_classes(os.path.join(aux, "GraphemeBreakProperty.txt"), GRAPHEME_BREAKS)
    pictographic = read_classes(os.path.join(ucd, "emoji", "emoji-data.txt"), None, "Extended_Pictographic")
    letter_breaks = {WORD_BREAKS.index(n) for n in ("ALetter", "Hebrew_Letter", "Katakana")}
    values = []
    for c in range(CODE_POINTS):
        gc = data.category[c]
        letter = gc[0] == "L" or (word[c] in letter_breaks and gc[0] != "P")
        dropped = c in DROPPED
        values.append(word[c] | (grapheme[c] << 5) | (pictographic[c] << 9)
                      | (int(letter and not dropped) << 10) | (int(dropped) << 11))
    return values


def lower_tables(data):
    """The distinct lowercase deltas and, per code point, its delta's index."""
    deltas = [0]
    indexes = [0] * CODE_POINTS
    for cp, lower in sorted(data.lower.items()):
        delta = lower - cp
        if delta not in deltas:
            deltas.append(delta)
        indexes[cp] = deltas.index(delta)
    assert len(deltas) <= 256
    return deltas, indexes


def decomposition_tables(data):
    """The pool of full decompositions and, per code point, its entry:
    (offset << 2) | (length - 1), 0 when the code point has none."""
    pool = [0]  # offset 0 means "none"
    entries = [0] * CODE_POINTS
    longest = 0
    for cp in sorted(data.decomposition):
        full = data.full_decomposition(cp)
        longest = max(longest, len(full))
        assert 1 <= len(full) <= 4 and len(pool) < (1 << 14)
        entries[cp] = (len(pool) << 2) | (len(full) - 1)
        pool += full
    return pool, entries, longest


def normalization_props(data, quick_check):
    """Per code point: canonical combining class | NFC quick-check << 8."""
    codes = {"N": QC_NO, "M": QC_MAYBE}
    return [data.combining_class[c] | (codes.get(quick_check.get(c), QC_YES) << 8)
            for c in range(CODE_POINTS)]


def composition_pairs(data, full_exclusion):
    """Primary composites as (first << 42) | (second << 21) | composite, sorted."""
    pairs = []
    for cp, parts in data.decomposition.items():
        if len(parts) == 2 and cp not in full_exclusion:
            pairs.append((parts[0] << 42) | (parts[1] << 21) | cp)
    return sorted(pairs)


class Trie:
    """Three-stage table of `values`: the top bits of a code point pick a row
    of `middle` through `top`, its middle bits a block of `blocks` through that
    row, its low bits the entry in the block. Equal rows and equal blocks are
    stored once; the two shifts are those that make the table smallest."""

    def __init__(self, values, value_bytes):
        best = None
        for block_shift in range(3, 9):
            block_index, blocks = dedupe(values, block_shift)
            for middle_shift in range(2, 9):
                top, middle = dedupe(block_index, middle_shift)
                size = (len(top) * width(max(top)) + len(middle) * width(max(middle))
                        + len(blocks) * value_bytes)
                if best is None or size < best[0]:
                    best = (size, block_shift, middle_shift, top, middle, blocks)
        self.size, self.block_shift, self.middle_shift, self.top, self.middle, self.blocks = best
        self.value_bytes = value_bytes


def dedupe(values, shift):
    """Cuts `values` into blocks of 1 << shift; returns each block's number and
    the distinct blocks, concatenated."""
    size = 1 << shift
    seen = {}
    numbers = []
    blocks = []
    for start in range(0, len(values), size):
        block = tuple(values[start:start + size])
        if block not in seen:
            seen[block] = len(seen)
            blocks += block
        numbers.append(seen[block])
    return numbers, blocks


def width(largest):
    return 1 if largest < 256 else 2 if largest < 65536 else 4


C_TYPES = {1: "uint8_t", 2: "uint16_t", 4: "uint32_t", 8: "uint64_t"}


def c_array(name, c_type, values, per_line, formatter=str):
    lines = []
    for start in range(0, len(values), per_line):
        lines.append("    " + ", ".join(formatter(v) for v in values[start:start + per_line]) + ",")
    return (f"constexpr {c_type} {name}[{len(values)}] = {{\n" + "\n".join(lines) + "\n};\n")


def c_trie(name, trie):
    types = [C_TYPES[width(max(trie.top))], C_TYPES[width(max(trie.middle))], C_TYPES[trie.value_bytes]]
    return (f"// {name}: {trie.size} bytes; blocks of {1 << trie.block_shift} entries, rows of "
            f"{1 << trie.middle_shift} blocks.\n"
            + c_array(f"{name}Top", types[0], trie.top, 24)
            + c_array(f"{name}Middle", types[1], trie.middle, 24)
            + c_array(f"{name}Blocks", types[2], trie.blocks, 24)
            + f"constexpr Trie<{', '.join(types)}, {trie.middle_shift}, {trie.block_shift}> {name} = "
            f"{{{name}Top, {name}Middle, {name}Blocks}};\n")


TRIE = r"""
// A three-stage table: the top bits of a code point pick a row of `middle`
// through `top`, its middle bits a block through that row, its low bits the
// entry in that block.
template <typename Top, typename Middle, typename Value, int MiddleShift, int BlockShift>
struct Trie {
  const Top* top;
  const Middle* middle;
  const Value* blocks;

  // Code points past U+10FFFF read the entry of U+10FFFF, an unassigned one.
  Value operator[](char32_t c) const {
    const uint32_t code = c <= 0x10FFFF ? static_cast<uint32_t>(c) : 0x10FFFFu;
    const uint32_t row = top[code >> (MiddleShift + BlockShift)];
    const uint32_t block = middle[(row << MiddleShift) | ((code >> BlockShift) & ((1u << MiddleShift) - 1))];
    return blocks[(block << BlockShift) | (code & ((1u << BlockShift) - 1))];
  }
};

"""


LOOKUPS = r"""
constexpr char32_t HangulFirst = 0xAC00;
constexpr char32_t HangulLeadFirst = 0x1100;
constexpr char32_t HangulVowelFirst = 0x1161;
constexpr char32_t HangulTrailFirst = 0x11A7;  // "no trailing consonant"
constexpr uint32_t HangulLeadCount = 19;
constexpr uint32_t HangulVowelCount = 21;
constexpr uint32_t HangulTrailCount = 28;
constexpr uint32_t HangulSyllableCount = HangulLeadCount * HangulVowelCount * HangulTrailCount;

bool is_hangul_syllable(char32_t c) { return c - HangulFirst < HangulSyllableCount; }

std::size_t hangul_decomposition(char32_t syllable, char32_t* out) {
  const uint32_t index = syllable - HangulFirst;
  out[0] = HangulLeadFirst + index / (HangulVowelCount * HangulTrailCount);
  out[1] = HangulVowelFirst + index % (HangulVowelCount * HangulTrailCount) / HangulTrailCount;
  const uint32_t trail = index % HangulTrailCount;
  if (trail == 0) return 2;
  out[2] = HangulTrailFirst + trail;
  return 3;
}

// The syllable that `first` and `second` make, or 0.
char32_t hangul_composition(char32_t first, char32_t second) {
  if (first - HangulLeadFirst < HangulLeadCount && second - HangulVowelFirst < HangulVowelCount) {
    return HangulFirst + ((first - HangulLeadFirst) * HangulVowelCount + (second - HangulVowelFirst)) *
                             HangulTrailCount;
  }
  const bool trail = second - HangulTrailFirst - 1 < HangulTrailCount - 1;
  if (trail && is_hangul_syllable(first) && (first - HangulFirst) % HangulTrailCount == 0) {
    return first + (second - HangulTrailFirst);
  }
  return 0;
}

}  // namespace

UnicodeWordClass unicode_word_class(char32_t c) {
  return static_cast<UnicodeWordClass>(WordClass[c]);
}

char32_t unicode_simple_lower(char32_t c) {
  const uint8_t delta = Lower[c];
  return static_cast<char32_t>(static_cast<int32_t>(c) + LowerDeltas[delta]);
}

UnicodeBreakProps unicode_break_props(char32_t c) {
  return UnicodeBreakProps{Breaks[c]};
}

uint8_t unicode_combining_class(char32_t c) {
  return static_cast<uint8_t>(Normalization[c]);
}

UnicodeNfcQuickCheck unicode_nfc_quick_check(char32_t c) {
  const uint16_t props = Normalization[c];
  return static_cast<UnicodeNfcQuickCheck>(props >> 8);
}

UnicodeNormalizationProps unicode_normalization_props(char32_t c) {
  const uint16_t props = Normalization[c];
  return {static_cast<uint8_t>(props), static_cast<UnicodeNfcQuickCheck>(props >> 8)};
}

std::size_t unicode_canonical_decomposition(char32_t c, char32_t* out) {
  if (is_hangul_syllable(c)) return hangul_decomposition(c, out);
  const uint16_t entry = Decomposition[c];
  if (entry == 0) return 0;
  const std::size_t length = (entry & 3u) + 1;
  const char32_t* from = DecompositionPool + (entry >> 2);
  for (std::size_t i = 0; i < length; ++i) out[i] = from[i];
  return length;
}

char32_t unicode_composition(char32_t first, char32_t second) {
  if (const char32_t syllable = hangul_composition(first, second)) return syllable;
  if (first > 0x10FFFF || second > 0x10FFFF) return 0;
  const uint64_t key = (uint64_t{first} << 21) | second;
  const uint64_t* end = CompositionPairs + std::size(CompositionPairs);
  const uint64_t* found = std::lower_bound(CompositionPairs, end, key << 21);
  if (found == end || (*found >> 21) != key) return 0;
  return static_cast<char32_t>(*found & 0x1FFFFF);
}

}  // namespace vocabulor
"""


def generate(ucd):
    data = UnicodeData(os.path.join(ucd, "UnicodeData.txt"))
    props_path = os.path.join(ucd, "DerivedNormalizationProps.txt")
    quick_check = read_property(props_path, "NFC_QC")
    full_exclusion = read_property(props_path, "Full_Composition_Exclusion")

    word = Trie(word_classes(data), 1)
    deltas, lower_indexes = lower_tables(data)
    lower = Trie(lower_indexes, 1)
    normalization = Trie(normalization_props(data, quick_check), 2)
    pool, decomposition_entries, longest = decomposition_tables(data)
    decomposition = Trie(decomposition_entries, 2)
    pairs = composition_pairs(data, full_exclusion)
    breaks = Trie(break_props(data, ucd), 2)

    sizes = {
        "word classes": word.size,
        "simple lowercase": lower.size + 4 * len(deltas),
        "combining class and NFC quick-check": normalization.size,
        "canonical decompositions": decomposition.size + 4 * len(pool),
        "composition pairs": 8 * len(pairs),
        "word and grapheme breaks": breaks.size,
    }
    hexa = lambda v: f"0x{v:X}"
    out = [
        f"// Generated by tools/gen_unicode_tables.py from the Unicode {ucd_version(ucd)} Character\n"
        "// Database (UnicodeData.txt, DerivedNormalizationProps.txt, WordBreakProperty.txt,\n"
        "// GraphemeBreakProperty.txt, emoji-data.txt). Do not edit; run the script again\n"
        "// instead.\n//\n// Table sizes in bytes:\n",
        "".join(f"//   {name}: {size}\n" for name, size in sizes.items()),
        f"//   total: {sum(sizes.values())}\n\n",
        '#include "scan/unicode_tables.h"\n\n#include <algorithm>\n#include <cstddef>\n'
        "#include <cstdint>\n#include <iterator>\n\nnamespace vocabulor {\n\n"
        f"static_assert(UnicodeMaxDecompositionLength == {longest});\n\n"
        "namespace {\n", TRIE,
        c_trie("WordClass", word), "\n",
        c_trie("Lower", lower),
        c_array("LowerDeltas", "int32_t", deltas, 12), "\n",
        c_trie("Normalization", normalization), "\n",
        c_trie("Decomposition", decomposition),
        "// Full canonical decompositions, found through Decomposition.\n",
        c_array("DecompositionPool", "char32_t", pool, 12, hexa), "\n",
        "// Primary composites as (first << 42) | (second << 21) | composite, sorted.\n",
        c_array("CompositionPairs", "uint64_t", pairs, 4, lambda v: f"0x{v:X}ull"), "\n",
        c_trie("Breaks", breaks),
        LOOKUPS,
    ]
    return "".join(out), sizes


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ucd = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"
    target = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "scan", "unicode_tables.cpp")
    text, sizes = generate(ucd)
    with open(target, "w", encoding="utf-8") as f:
        f.write(text)
    for name, size in sizes.items():
        print(f"{name}: {size} bytes")
    print(f"total: {sum(sizes.values())} bytes")


if __name__ == "__main__":
    main()

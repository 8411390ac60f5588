#include "scan/unicode_text.h"

#include <array>

namespace vocabulor {
namespace {

// ---- UTF-8 -------------------------------------------------------------

// What a lead byte starts: the sequence length (0: it cannot start one) and
// the range its second byte must fall in, which is where overlong forms,
// surrogates and values past U+10FFFF are shut out (Unicode table 3-7).
struct Utf8Lead {
  uint8_t length;
  uint8_t second_low;
  uint8_t second_high;
};

constexpr std::array<Utf8Lead, 256> make_utf8_leads() {
  std::array<Utf8Lead, 256> leads{};
  for (int b = 0xC2; b <= 0xDF; ++b) leads[b] = {2, 0x80, 0xBF};
  for (int b = 0xE0; b <= 0xEF; ++b) leads[b] = {3, 0x80, 0xBF};
  leads[0xE0] = {3, 0xA0, 0xBF};
  leads[0xED] = {3, 0x80, 0x9F};
  for (int b = 0xF0; b <= 0xF4; ++b) leads[b] = {4, 0x80, 0xBF};
  leads[0xF0] = {4, 0x90, 0xBF};
  leads[0xF4] = {4, 0x80, 0x8F};
  return leads;
}

constexpr std::array<Utf8Lead, 256> Utf8Leads = make_utf8_leads();

constexpr DecodedCodePoint invalid_bytes(uint32_t length) { return {0, length, false}; }

bool is_continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// ---- UTF-16 ------------------------------------------------------------

char32_t load_utf16_unit(const uint8_t* at, Utf16ByteOrder order) {
  const unsigned first = at[0];
  const unsigned second = at[1];
  return order == Utf16ByteOrder::LittleEndian ? first | (second << 8) : (first << 8) | second;
}

bool is_surrogate(char32_t c) { return c - 0xD800 < 0x800; }
bool is_high_surrogate(char32_t c) { return c - 0xD800 < 0x400; }
bool is_low_surrogate(char32_t c) { return c - 0xDC00 < 0x400; }

// ---- Windows-1252 ------------------------------------------------------

// 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// ---- Word roles --------------------------------------------------------

constexpr UnicodeRoleSet role_bit(UnicodeCharRole role) {
  return static_cast<UnicodeRoleSet>(1u << static_cast<unsigned>(role));
}

// ---- Normalisation -----------------------------------------------------

// Below U+0300 every code point is a starter that NFC leaves alone.
constexpr char32_t FirstCombiningCodePoint = 0x300;

struct Unchanged {
  char32_t operator()(char32_t c) const { return c; }
};

struct SimpleLower {
  char32_t operator()(char32_t c) const {
    if (c < 0x80) return c - U'A' < 26u ? c + 0x20 : c;
    return unicode_simple_lower(c);
  }
};

constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char32_t kFinalSigma = 0x03C2;
// The longest word fold_word takes: a scanned word has at most 256 code points.
constexpr std::size_t kFoldLimit = 256;

bool letter_after(const char32_t* text, std::size_t from, std::size_t count) {
  for (std::size_t i = from; i < count; ++i) {
    if (unicode_word_class(text[i]) == UnicodeWordClass::Letter) return true;
  }
  return false;
}

// Canonical ordering: each run of non-starters sorted, stably, by class.
void order_marks(std::span<char32_t> text) {
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char32_t c = text[i];
    const uint8_t combining_class = unicode_combining_class(c);
    if (combining_class == 0) continue;
    std::size_t at = i;
    while (at > 0 && unicode_combining_class(text[at - 1]) > combining_class) {
      text[at] = text[at - 1];
      --at;
    }
    text[at] = c;
  }
}

// Canonical composition in place; returns the new length. Each code point
// joins the last starter when it is not blocked from it: nothing between them
// is a starter or has a class at least its own.
std::size_t compose(std::span<char32_t> text) {
  if (text.empty()) return 0;
  std::size_t starter = 0;
  // 256 blocks everything when the text opens with a non-starter.
  unsigned last_class = unicode_combining_class(text[0]) == 0 ? 0 : 256;
  std::size_t written = 1;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char32_t c = text[i];
    const UnicodeNormalizationProps props = unicode_normalization_props(c);
    const bool unblocked = last_class == 0 || last_class < props.combining_class;
    if (unblocked && props.quick_check == UnicodeNfcQuickCheck::Maybe) {
      if (const char32_t composite = unicode_composition(text[starter], c)) {
        text[starter] = composite;
        continue;
      }
    }
    if (props.combining_class == 0) starter = written;
    last_class = props.combining_class;
    text[written++] = c;
  }
  return written;
}

// Decomposes map(text[from..]) into out[from..], then orders and composes it.
template <typename Map>
bool normalize_from(std::span<const char32_t> text, std::size_t from, std::span<char32_t> out,
                    std::size_t& length, Map map) {
  std::size_t end = from;
  for (std::size_t i = from; i < text.size(); ++i) {
    char32_t parts[UnicodeMaxDecompositionLength];
    const char32_t c = map(text[i]);
    std::size_t count = unicode_canonical_decomposition(c, parts);
    if (count == 0) {
      parts[0] = c;
      count = 1;
    }
    if (out.size() - end < count) return false;
    for (std::size_t k = 0; k < count; ++k) out[end++] = parts[k];
  }
  const std::span<char32_t> rest = out.subspan(from, end - from);
  order_marks(rest);
  length = from + compose(rest);
  return true;
}

// Copies map(text) while every code point passes the quick check in
// canonical order, which is then the whole answer. At the first that does
// not, starts over from the last starter that passed: nothing before it can
// change.
template <typename Map>
bool normalize(std::span<const char32_t> text, std::span<char32_t> out, std::size_t& length,
               Map map) {
  std::size_t last_starter = 0;
  uint8_t last_class = 0;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const char32_t c = map(text[i]);
    if (c < FirstCombiningCodePoint) {
      last_starter = i;
      last_class = 0;
    } else {
      const UnicodeNormalizationProps props = unicode_normalization_props(c);
      const uint8_t combining_class = props.combining_class;
      if (props.quick_check != UnicodeNfcQuickCheck::Yes ||
          (combining_class != 0 && combining_class < last_class)) {
        break;
      }
      if (combining_class == 0) last_starter = i;
      last_class = combining_class;
    }
    if (i == out.size()) return false;
    out[i] = c;
  }
  if (i == text.size()) {
    length = i;
    return true;
  }
  return normalize_from(text, last_starter, out, length, map);
}

}  // namespace

DecodedCodePoint decode_utf8_multibyte(const uint8_t* bytes, std::size_t available) {
  const uint8_t lead = bytes[0];
  const Utf8Lead rule = Utf8Leads[lead];
  if (rule.length == 2 && available >= 2 && is_continuation(bytes[1])) {
    return {((lead & 0x1Fu) << 6) | (bytes[1] & 0x3Fu), 2, true};
  }
  if (rule.length == 0) return invalid_bytes(1);
  if (available < 2 || bytes[1] < rule.second_low || bytes[1] > rule.second_high) {
    return invalid_bytes(1);
  }
  char32_t c = ((lead & (0x7Fu >> rule.length)) << 6) | (bytes[1] & 0x3Fu);
  for (uint32_t k = 2; k < rule.length; ++k) {
    if (k >= available || !is_continuation(bytes[k])) return invalid_bytes(k);
    c = (c << 6) | (bytes[k] & 0x3Fu);
  }
  return {c, rule.length, true};
}

std::size_t encode_utf8(char32_t c, uint8_t* out) {
  if (c < 0x80) {
    out[0] = static_cast<uint8_t>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<uint8_t>(0xC0 | (c >> 6));
    out[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    return 2;
  }
  if (is_surrogate(c) || c > 0x10FFFF) return 0;
  if (c < 0x10000) {
    out[0] = static_cast<uint8_t>(0xE0 | (c >> 12));
    out[1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<uint8_t>(0xF0 | (c >> 18));
  out[1] = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<uint8_t>(0x80 | (c & 0x3F));
  return 4;
}

DecodedCodePoint decode_utf16(const uint8_t* bytes, std::size_t available,
                              Utf16ByteOrder order) {
  if (available < 2) return invalid_bytes(1);
  const char32_t unit = load_utf16_unit(bytes, order);
  if (!is_surrogate(unit)) return {unit, 2, true};
  if (!is_high_surrogate(unit) || available < 4) return invalid_bytes(2);
  const char32_t low = load_utf16_unit(bytes + 2, order);
  if (!is_low_surrogate(low)) return invalid_bytes(2);
  return {0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), 4, true};
}

char32_t windows1252_to_unicode(uint8_t byte) {
  return byte - 0x80u < 32u ? Windows1252High[byte - 0x80] : byte;
}

UnicodeRoleSet unicode_word_roles(bool break_apostrophe, bool break_hyphen, bool break_underscore) {
  UnicodeRoleSet roles = role_bit(UnicodeCharRole::Letter) | role_bit(UnicodeCharRole::Mark);
  if (!break_apostrophe) roles |= role_bit(UnicodeCharRole::Apostrophe);
  if (!break_hyphen) roles |= role_bit(UnicodeCharRole::Hyphen);
  if (!break_underscore) roles |= role_bit(UnicodeCharRole::Underscore);
  return roles;
}

bool nfc(std::span<const char32_t> text, std::span<char32_t> out, std::size_t& length) {
  return normalize(text, out, length, Unchanged{});
}

bool fold_word(std::span<const char32_t> word, std::span<char32_t> out, std::size_t& length) {
  // NFC first, so that a decomposed capital lowers as its composed form does
  // (I with a dot above becomes i, not i with a dot).
  char32_t composed[UnicodeWordNfcCapacity];
  std::size_t count = 0;
  if (word.size() > kFoldLimit || !normalize(word, std::span<char32_t>(composed), count, Unchanged{})) {
    return false;
  }
  // A capital sigma that ends the word after a letter is a final sigma.
  bool letter_before = false;
  for (std::size_t i = 0; i < count; ++i) {
    const char32_t c = composed[i];
    if (c == kCapitalSigma && letter_before && !letter_after(composed, i + 1, count)) {
      composed[i] = kFinalSigma;
    } else {
      composed[i] = SimpleLower{}(c);
    }
    letter_before = letter_before || unicode_word_class(c) == UnicodeWordClass::Letter;
  }
  return normalize(std::span<const char32_t>(composed, count), out, length, Unchanged{});
}

}  // namespace vocabulor

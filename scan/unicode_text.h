#pragma once

// Text primitives for scanning Unicode words: decoding UTF-8, UTF-16 and
// Windows-1252 one code point at a time, encoding UTF-8, which code points
// make words, and the normal form (NFC, and lowercase NFC) of a word. Nothing
// here allocates or keeps state between calls.

#include <cstddef>
#include <cstdint>
#include <span>

#include "scan/unicode_tables.h"

namespace vocabulor {

// One step of decoding. A valid step holds the code point and the bytes it
// took (1..4). An invalid step has code_point 0 and length the count of bytes
// to skip (at least 1): the longest start of a well-formed sequence, or the
// single byte that cannot start one, so each invalid run counts once.
struct DecodedCodePoint {
  char32_t code_point;
  uint32_t length;
  bool valid;
};

inline constexpr std::size_t Utf8MaxLength = 4;

// Decodes a sequence that starts with a byte of 0x80 or more; see decode_utf8.
DecodedCodePoint decode_utf8_multibyte(const uint8_t* bytes, std::size_t available);

// Decodes the UTF-8 sequence at bytes[0..available), available >= 1.
// Rejects stray continuation bytes, overlong forms, surrogates, values past
// U+10FFFF and sequences cut short (by the end or by a byte that does not
// continue them). ASCII and well-formed two- and three-byte sequences take
// no call.
inline DecodedCodePoint decode_utf8(const uint8_t* bytes, std::size_t available) {
  const uint8_t lead = bytes[0];
  if (lead < 0x80) return {lead, 1, true};
  if (lead >= 0xC2 && lead <= 0xDF && available >= 2 && (bytes[1] & 0xC0) == 0x80) {
    return {(char32_t{lead & 0x1Fu} << 6) | (bytes[1] & 0x3Fu), 2, true};
  }
  if ((lead & 0xF0) == 0xE0 && available >= 3 && (bytes[1] & 0xC0) == 0x80 &&
      (bytes[2] & 0xC0) == 0x80) {
    const char32_t c =
        (char32_t{lead & 0x0Fu} << 12) | (char32_t{bytes[1] & 0x3Fu} << 6) | (bytes[2] & 0x3Fu);
    // Neither overlong nor a surrogate; the full decoder rejects those.
    if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) return {c, 3, true};
  }
  return decode_utf8_multibyte(bytes, available);
}

// Writes `c` as UTF-8 to out[0..n) and returns n (1..4); returns 0 and
// writes nothing when `c` is a surrogate or past U+10FFFF.
std::size_t encode_utf8(char32_t c, uint8_t* out);

enum class Utf16ByteOrder : uint8_t { LittleEndian, BigEndian };

// Decodes the UTF-16 code unit or surrogate pair at bytes[0..available),
// available >= 1; length is in bytes (2 or 4). An unpaired surrogate is
// invalid with length 2; a last odd byte is invalid with length 1.
DecodedCodePoint decode_utf16(const uint8_t* bytes, std::size_t available,
                              Utf16ByteOrder order);

// The code point of a Windows-1252 byte. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) give the C1 control of that value.
char32_t windows1252_to_unicode(uint8_t byte);

// The joiner groups that the break settings switch: each joins letters
// into one word unless its break is on.
//   Apostrophe: U+0027, U+2019
//   Hyphen:     U+002D, U+2010, U+2011, U+05BE (Hebrew maqaf)
//   Underscore: U+005F
enum class UnicodeCharRole : uint8_t { Separator, Letter, Mark, Apostrophe, Hyphen, Underscore };

constexpr UnicodeCharRole joiner_role(char32_t c) {
  switch (c) {
    case 0x0027:
    case 0x2019:
      return UnicodeCharRole::Apostrophe;
    case 0x002D:
    case 0x05BE:
    case 0x2010:
    case 0x2011:
      return UnicodeCharRole::Hyphen;
    case 0x005F:
      return UnicodeCharRole::Underscore;
    default:
      return UnicodeCharRole::Separator;
  }
}

// A set of roles, one bit per UnicodeCharRole value.
using UnicodeRoleSet = uint8_t;

// The roles that join words under the break settings (the same settings as
// apply_word_breaks in scan/word_chars.h): each joiner group unless its
// break is on. Letter and Mark are always in the set.
UnicodeRoleSet unicode_word_roles(bool break_apostrophe, bool break_hyphen, bool break_underscore);

constexpr bool joins_under(UnicodeCharRole role, UnicodeRoleSet roles) {
  return ((roles >> static_cast<unsigned>(role)) & 1u) != 0;
}

// Room that nfc() and fold_word() need for `code_points` input code points:
// enough for every one of them to decompose fully. The result itself may be
// longer than the input too (a composition exclusion stays decomposed).
constexpr std::size_t nfc_capacity(std::size_t code_points) {
  return code_points * UnicodeMaxDecompositionLength;
}

// The room for a word of the scanner: at most 256 UTF-8 bytes (kMaxWordLength
// in scan/word_scanner.h), so at most 256 code points.
inline constexpr std::size_t UnicodeWordNfcCapacity = nfc_capacity(256);

// Writes the NFC form of `text` to `out` (which must not overlap it) and its
// length to `length`. Returns false, with `length` unchanged and the contents
// of `out` unspecified, when `out` is too small for the work;
// nfc_capacity(text.size()) is always enough.
bool nfc(std::span<const char32_t> text, std::span<char32_t> out, std::size_t& length);

// The NFC form of `word` in lower case: NFC, then each code point replaced
// by its simple lowercase mapping (a capital sigma that ends the word, after
// a letter, by the final sigma U+03C2), then NFC again. The form under which
// words that differ only in case and in composition compare equal.
bool fold_word(std::span<const char32_t> word, std::span<char32_t> out, std::size_t& length);

}  // namespace vocabulor

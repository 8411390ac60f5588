#include "scan/source_encoding.h"

#include <cstring>

#include "scan/unicode_text.h"

namespace vocabulor {
namespace {

constexpr uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};

bool starts_with(const uint8_t* bytes, uint32_t size, const uint8_t* mark, uint32_t length) {
  return size >= length && std::memcmp(bytes, mark, length) == 0;
}

bool has_utf8_mark(const uint8_t* bytes, uint32_t size) {
  return starts_with(bytes, size, kUtf8Mark, sizeof kUtf8Mark);
}

// True, with the byte order it gives, when the bytes open with a UTF-16
// byte-order mark.
bool utf16_mark(const uint8_t* bytes, uint32_t size, TextEncoding& order) {
  if (size < 2) return false;
  if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
    order = TextEncoding::Utf16LE;
    return true;
  }
  if (bytes[0] == 0xFE && bytes[1] == 0xFF) {
    order = TextEncoding::Utf16BE;
    return true;
  }
  return false;
}

// Index of the first byte at or after `at` that is 0x80 or more, or size.
// Looks at 32 bytes per step with plain word operations, which compilers
// turn into vector code; most text is mostly ASCII.
uint32_t skip_ascii(const uint8_t* bytes, uint32_t size, uint32_t at) {
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  while (size - at >= 32) {
    uint64_t words[4];
    std::memcpy(words, bytes + at, sizeof words);
    if (((words[0] | words[1] | words[2] | words[3]) & kHighBits) != 0) break;
    at += 32;
  }
  while (at < size && bytes[at] < 0x80) ++at;
  return at;
}

}  // namespace

TextEncoding detect_encoding(const uint8_t* bytes, uint32_t size) {
  if (has_utf8_mark(bytes, size)) return TextEncoding::Utf8;
  TextEncoding order = TextEncoding::Ascii;
  if (utf16_mark(bytes, size, order)) return order;
  bool multibyte = false;
  uint32_t at = 0;
  for (;;) {
    at = skip_ascii(bytes, size, at);
    if (at == size) break;
    const DecodedCodePoint step = decode_utf8(bytes + at, size - at);
    if (!step.valid) return TextEncoding::Ascii;
    multibyte = true;
    at += step.length;
  }
  return multibyte ? TextEncoding::Utf8 : TextEncoding::Ascii;
}

TextEncoding resolve_encoding(SourceEncoding requested, const uint8_t* bytes, uint32_t size) {
  switch (requested) {
    case SourceEncoding::Auto:
      return detect_encoding(bytes, size);
    case SourceEncoding::Ascii:
      return TextEncoding::Ascii;
    case SourceEncoding::Utf8:
      return TextEncoding::Utf8;
    case SourceEncoding::Utf16: {
      TextEncoding order = TextEncoding::Utf16LE;
      utf16_mark(bytes, size, order);
      return order;
    }
    case SourceEncoding::Windows1252:
      return TextEncoding::Windows1252;
  }
  return TextEncoding::Ascii;
}

uint32_t byte_order_mark_length(TextEncoding encoding, const uint8_t* bytes, uint32_t size) {
  switch (encoding) {
    case TextEncoding::Utf8:
      return has_utf8_mark(bytes, size) ? 3 : 0;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
      TextEncoding order = TextEncoding::Ascii;
      return utf16_mark(bytes, size, order) && order == encoding ? 2 : 0;
    }
    case TextEncoding::Ascii:
    case TextEncoding::Windows1252:
      break;
  }
  return 0;
}

const char* encoding_name(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Ascii:
      return "ASCII";
    case TextEncoding::Utf8:
      return "UTF-8";
    case TextEncoding::Utf16LE:
      return "UTF-16LE";
    case TextEncoding::Utf16BE:
      return "UTF-16BE";
    case TextEncoding::Windows1252:
      return "Windows-1252";
  }
  return "ASCII";
}

namespace {
constexpr SourceEncoding kOptions[] = {SourceEncoding::Auto, SourceEncoding::Ascii,
                                       SourceEncoding::Utf8, SourceEncoding::Utf16,
                                       SourceEncoding::Windows1252};

bool equal_ignoring_case(const char* text, const char* lower) {
  for (; *lower != '\0'; ++text, ++lower) {
    const char c = *text >= 'A' && *text <= 'Z' ? static_cast<char>(*text + ('a' - 'A')) : *text;
    if (c != *lower) return false;
  }
  return *text == '\0';
}
}  // namespace

const char* encoding_option(SourceEncoding encoding) {
  switch (encoding) {
    case SourceEncoding::Auto:
      return "auto";
    case SourceEncoding::Ascii:
      return "ascii";
    case SourceEncoding::Utf8:
      return "utf-8";
    case SourceEncoding::Utf16:
      return "utf-16";
    case SourceEncoding::Windows1252:
      return "windows-1252";
  }
  return "auto";
}

bool parse_encoding_option(const char* text, SourceEncoding& encoding) {
  if (text == nullptr) return false;
  for (SourceEncoding option : kOptions) {
    if (equal_ignoring_case(text, encoding_option(option))) {
      encoding = option;
      return true;
    }
  }
  return false;
}

}  // namespace vocabulor

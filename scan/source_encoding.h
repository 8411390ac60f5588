#pragma once

// Which encoding a source is read in: the choice a user makes (auto or one
// encoding), what a scan then reads (the choice fixed down to a byte order),
// and the detection that answers "auto" from the source's own bytes.

#include <cstdint>


namespace vocabulor {

// The encoding asked for. Auto detects it; Utf16 takes the byte order from
// the byte-order mark.
enum class SourceEncoding : uint8_t { Auto, Ascii, Utf8, Utf16, Windows1252 };

// The encoding a scan reads. Ascii is the byte rules of WordScanner: the
// source is not decoded at all.
enum class TextEncoding : uint8_t { Ascii, Utf8, Utf16LE, Utf16BE, Windows1252 };

// UTF-8 validation of bytes that arrive one at a time, going on past an
// invalid sequence as a decoder does, and noting whether an invalid sequence
// held a letter of Windows-1252 (is_windows1252_letter).
struct Utf8Walk {
  void step(uint8_t byte);
  // Whether the bytes of the sequence not yet complete hold such a letter.
  bool pending_is_windows1252_letter() const;

  uint8_t state = 0;  // 0 between sequences
  uint8_t pending = 0;
  uint8_t pending_bytes[3] = {};
  bool invalid = false;               // an invalid sequence was met
  bool windows1252_letters = false;  // and one of them held a letter
};

// Whether `byte` is a letter in Windows-1252: 0xC0 to 0xFF, and 0x8A, 0x8C,
// 0x8E, 0x9A, 0x9C, 0x9E, 0x9F, 0xAA, 0xB5, 0xBA.
bool is_windows1252_letter(uint8_t byte);

// Detects the encoding of a source whose bytes arrive in order, piece by
// piece, by the rule of detect_encoding, so that a source need not be whole
// in memory to be detected.
class EncodingDetector {
 public:
  // Takes the next bytes of the source. False once the answer is settled
  // (a byte-order mark, or a letter of Windows-1252 in a sequence that is
  // not UTF-8): later bytes would not change it and need not be fed.
  bool feed(const uint8_t* bytes, uint32_t size);
  // The encoding of the bytes fed so far, taken as the whole source.
  TextEncoding result() const;

 private:
  bool settled() const;

  uint8_t head_[3] = {};  // the source's first bytes, for a byte-order mark
  uint32_t head_length_ = 0;
  Utf8Walk walk_;
  uint8_t seen_ = 0;      // every byte fed, or-ed: bit 7 set past ASCII
};

// The encoding of bytes[0..size): a UTF-8 byte-order mark gives Utf8, a
// UTF-16 one (FF FE or FE FF) Utf16LE or Utf16BE; without a mark, Utf8 when
// the bytes are valid UTF-8 holding at least one multi-byte sequence;
// Windows1252 when a sequence that is not UTF-8 holds a letter of
// Windows-1252 (accented text that Notepad wrote); Ascii otherwise (pure
// ASCII, or bytes past ASCII that are none of those letters, such as the
// quotes and dashes that the byte rules know). Reads up to the first such
// letter, or to the end: the whole source when it is valid UTF-8 or holds
// no such letter.
TextEncoding detect_encoding(const uint8_t* bytes, uint32_t size);

// How many bytes of a stream, from its first byte past ASCII on, decide
// `auto` for it (detect_stream_encoding).
inline constexpr uint32_t kStreamDetectionBytes = 4096;

// How many leading bytes of a source looks_binary looks at.
inline constexpr uint32_t kBinaryCheckBytes = 64 * 1024;

// Whether the first kBinaryCheckBytes of bytes[0..size) hold a NUL byte, as
// no text outside UTF-16 does: the source is most likely no text at all.
bool looks_binary(const uint8_t* bytes, uint32_t size);

// The encoding a byte-order mark at the start of bytes[0..size) names: true
// with Utf8, Utf16LE or Utf16BE in `encoding`; false without a mark.
bool byte_order_mark_encoding(const uint8_t* bytes, uint32_t size, TextEncoding& encoding);

// Auto for a source read as a stream, which cannot be read twice: decided at
// its first byte past ASCII (before it both rule sets give the same words),
// from bytes[0..size), that byte and the kStreamDetectionBytes - 1 after it,
// or fewer when the source ends sooner (`at_end`). Utf8 when they are valid
// UTF-8, a sequence cut by the limit rather than by the source's end
// counting as valid; otherwise Windows1252 or Ascii as detect_encoding
// tells them apart. A byte-order mark is looked for first, with
// byte_order_mark_encoding.
TextEncoding detect_stream_encoding(const uint8_t* bytes, uint32_t size, bool at_end);

// `requested` fixed for bytes[0..size): Auto as detect_encoding; Utf16 as the
// byte-order mark says, little-endian without one; the others as they are.
TextEncoding resolve_encoding(SourceEncoding requested, const uint8_t* bytes, uint32_t size);


// How many leading bytes of bytes[0..size) are the byte-order mark of
// `encoding` (3 for UTF-8, 2 for UTF-16), or 0 when there is none.
uint32_t byte_order_mark_length(TextEncoding encoding, const uint8_t* bytes, uint32_t size);

// For messages and statistics: "ASCII", "UTF-8", "UTF-16LE", "UTF-16BE",
// "Windows-1252".
const char* encoding_name(TextEncoding encoding);

// The option's spelling: "auto", "ascii", "utf-8", "utf-16", "windows-1252".
const char* encoding_option(SourceEncoding encoding);

// Reads one of the spellings of encoding_option, in any letter case, into
// `encoding`; false, leaving it unchanged, for anything else (null included).
bool parse_encoding_option(const char* text, SourceEncoding& encoding);

}  // namespace vocabulor

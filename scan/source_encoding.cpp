#include "scan/source_encoding.h"

#include <array>
#include <cstring>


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

// UTF-8 validation as a state machine over byte classes, one table step per
// byte and no branch on the bytes (Unicode table 3-7). The states: between
// sequences (Accept), failed for good (Reject), and how many continuation
// bytes are still due, some with a narrower range for the next one.
enum Utf8State : uint8_t {
  Accept, Reject, Need1, Need2, Need3, AfterE0, AfterED, AfterF0, AfterF4
};
constexpr int kStates = 9;

// Byte classes: ASCII, three ranges of continuation bytes, never valid, and
// the lead bytes grouped by what their second byte must be.
enum ByteClass : uint8_t {
  Ascii, Cont80, Cont90, ContA0, Bad, Lead2, LeadE0, Lead3, LeadED, LeadF0, Lead4, LeadF4
};
constexpr int kClasses = 12;

constexpr std::array<uint8_t, 256> make_byte_classes() {
  std::array<uint8_t, 256> classes{};
  for (int b = 0; b < 256; ++b) {
    ByteClass c = Bad;
    if (b < 0x80) c = Ascii;
    else if (b < 0x90) c = Cont80;
    else if (b < 0xA0) c = Cont90;
    else if (b < 0xC0) c = ContA0;
    else if (b >= 0xC2 && b <= 0xDF) c = Lead2;
    else if (b == 0xE0) c = LeadE0;
    else if (b == 0xED) c = LeadED;
    else if (b >= 0xE1 && b <= 0xEF) c = Lead3;
    else if (b == 0xF0) c = LeadF0;
    else if (b >= 0xF1 && b <= 0xF3) c = Lead4;
    else if (b == 0xF4) c = LeadF4;
    classes[b] = c;
  }
  return classes;
}

constexpr std::array<uint8_t, kStates * kClasses> make_transitions() {
  std::array<uint8_t, kStates * kClasses> next{};
  for (auto& state : next) state = Reject;
  auto set = [&next](Utf8State from, ByteClass c, Utf8State to) { next[from * kClasses + c] = to; };
  set(Accept, Ascii, Accept);
  set(Accept, Lead2, Need1);
  set(Accept, LeadE0, AfterE0);
  set(Accept, Lead3, Need2);
  set(Accept, LeadED, AfterED);
  set(Accept, LeadF0, AfterF0);
  set(Accept, Lead4, Need3);
  set(Accept, LeadF4, AfterF4);
  for (ByteClass c : {Cont80, Cont90, ContA0}) {
    set(Need1, c, Accept);
    set(Need2, c, Need1);
    set(Need3, c, Need2);
  }
  set(AfterE0, ContA0, Need1);  // past the overlong forms
  set(AfterED, Cont80, Need1);  // short of the surrogates
  set(AfterED, Cont90, Need1);
  set(AfterF0, Cont90, Need2);  // past the overlong forms
  set(AfterF0, ContA0, Need2);
  set(AfterF4, Cont80, Need2);  // up to U+10FFFF
  return next;
}

constexpr std::array<uint8_t, 256> kByteClasses = make_byte_classes();
constexpr std::array<uint8_t, kStates * kClasses> kTransitions = make_transitions();

// The same machine with the state kept as a shift: per byte, the next state
// of every state in six bits each, so that a step is one load that does not
// wait for the state, a shift and a mask.
constexpr int kStateBits = 6;
static_assert(kStates * kStateBits <= 64);

constexpr std::array<uint64_t, 256> make_shift_rows() {
  std::array<uint64_t, 256> rows{};
  for (int b = 0; b < 256; ++b) {
    for (int state = 0; state < kStates; ++state) {
      const uint64_t next = kTransitions[state * kClasses + kByteClasses[b]];
      rows[b] |= (next * kStateBits) << (state * kStateBits);
    }
  }
  return rows;
}

constexpr std::array<uint64_t, 256> kShiftRows = make_shift_rows();

constexpr uint64_t kStateMask = (1u << kStateBits) - 1;

// How far bytes[at..end), read from between sequences, holds whole valid
// sequences: the end of the last one before `end` or before the first
// invalid byte.
uint32_t valid_sequences_end(const uint8_t* bytes, uint32_t at, uint32_t end) {
  uint64_t state = Accept * kStateBits;
  uint32_t whole = at;
  for (uint32_t i = at; i < end; ++i) {
    state = (kShiftRows[bytes[i]] >> state) & kStateMask;
    // Reject holds for good: `whole` stays before the invalid sequence.
    whole = state == Accept * kStateBits ? i + 1 : whole;
  }
  return whole;
}

bool is_continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The first position at or after `at` (and before `end`) that holds no
// continuation byte, looking at most three bytes on: where a sequence of
// valid text starts. Further on, the text is not valid anyway.
uint32_t sequence_start(const uint8_t* bytes, uint32_t at, uint32_t end) {
  for (int i = 0; i < 3 && at < end && is_continuation(bytes[at]); ++i) ++at;
  return at;
}

// Whether bytes[at..end) is whole valid sequences, read as four stretches
// at once that each start at a sequence's start: four machines side by side
// keep the processor busy where one would wait on each step.
bool all_valid(const uint8_t* bytes, uint32_t at, uint32_t end) {
  if (end - at < 64) return valid_sequences_end(bytes, at, end) == end;
  const uint32_t quarter = (end - at) / 4;
  uint32_t from[5] = {at, 0, 0, 0, end};
  for (int lane = 1; lane < 4; ++lane) from[lane] = sequence_start(bytes, at + lane * quarter, end);
  uint32_t lengths[4];
  uint32_t shortest = UINT32_MAX;
  for (int lane = 0; lane < 4; ++lane) {
    lengths[lane] = from[lane + 1] > from[lane] ? from[lane + 1] - from[lane] : 0;
    shortest = lengths[lane] < shortest ? lengths[lane] : shortest;
  }
  uint64_t state[4] = {Accept * kStateBits, Accept * kStateBits, Accept * kStateBits, Accept * kStateBits};
  for (uint32_t i = 0; i < shortest; ++i) {
    for (int lane = 0; lane < 4; ++lane) state[lane] = (kShiftRows[bytes[from[lane] + i]] >> state[lane]) & kStateMask;
  }
  uint64_t any = 0;
  for (int lane = 0; lane < 4; ++lane) {
    for (uint32_t i = shortest; i < lengths[lane]; ++i) {
      state[lane] = (kShiftRows[bytes[from[lane] + i]] >> state[lane]) & kStateMask;
    }
    any |= state[lane];
  }
  return any == Accept * kStateBits;
}

// The bytes past ASCII that are letters in Windows-1252: Š Œ Ž š œ ž Ÿ ª µ º
// and À to ÿ (with × and ÷ among them, which no text holds alone).
constexpr std::array<bool, 256> make_windows1252_letters() {
  std::array<bool, 256> letters{};
  for (int b = 0xC0; b < 256; ++b) letters[b] = true;
  for (int b : {0x8A, 0x8C, 0x8E, 0x9A, 0x9C, 0x9E, 0x9F, 0xAA, 0xB5, 0xBA}) letters[b] = true;
  return letters;
}

constexpr std::array<bool, 256> kWindows1252Letters = make_windows1252_letters();

}  // namespace

void Utf8Walk::step(uint8_t byte) {
  const uint8_t next = kTransitions[state * kClasses + kByteClasses[byte]];
  if (next != Reject) {
    state = next;
    if (state == Accept) {
      pending = 0;
    } else {
      pending_bytes[pending++] = byte;
    }
    return;
  }
  // An invalid sequence: its bytes so far and the one that ended it. A byte
  // that can start a sequence starts the next one, as a decoder goes on.
  invalid = true;
  if (pending_is_windows1252_letter() || kWindows1252Letters[byte]) windows1252_letters = true;
  pending = 0;
  state = Accept;
  const uint8_t restart = kTransitions[Accept * kClasses + kByteClasses[byte]];
  if (restart != Reject && restart != Accept) {
    state = restart;
    pending_bytes[pending++] = byte;
  }
}

bool Utf8Walk::pending_is_windows1252_letter() const {
  for (uint8_t i = 0; i < pending; ++i) {
    if (kWindows1252Letters[pending_bytes[i]]) return true;
  }
  return false;
}

bool is_windows1252_letter(uint8_t byte) { return kWindows1252Letters[byte]; }

bool EncodingDetector::feed(const uint8_t* bytes, uint32_t size) {
  for (uint32_t i = 0; i < size && head_length_ < sizeof head_; ++i) head_[head_length_++] = bytes[i];
  Utf8Walk walk = walk_;
  uint8_t seen = seen_;
  uint32_t at = 0;
  while (at < size && !walk.windows1252_letters) {
    if (walk.state == Accept) {
      at = skip_ascii(bytes, size, at);
      if (at == size) break;
      // Valid text passes a block at a time, the block ending before a
      // sequence's start; the bytes of an invalid or unfinished sequence go
      // through the walk below.
      uint32_t block_end = size - at > 1024 ? sequence_start(bytes, at + 1024, size) : size;
      if (block_end != size && is_continuation(bytes[block_end])) block_end = at + 1024;
      uint32_t whole = block_end;
      if (!all_valid(bytes, at, block_end)) whole = valid_sequences_end(bytes, at, block_end);
      if (whole != at) {
        seen |= 0x80;  // skip_ascii stopped at a byte past ASCII
        at = whole;
        continue;
      }
    }
    // 64 bytes through the machine, then a look at whether it has settled.
    const uint32_t end = size - at > 64 ? at + 64 : size;
    while (at < end) {
      const uint8_t byte = bytes[at];
      // ASCII and well-formed two-byte sequences (most letters of Latin,
      // Greek and Cyrillic text) between sequences pass without the table.
      if (walk.state == Accept && byte < 0x80) {
        ++at;
        continue;
      }
      if (walk.state == Accept && byte >= 0xC2 && byte <= 0xDF && size - at >= 2 &&
          (bytes[at + 1] & 0xC0) == 0x80) {
        seen |= 0x80;
        at += 2;
        continue;
      }
      seen |= byte;
      walk.step(byte);
      ++at;
    }
  }
  walk_ = walk;
  seen_ = seen;
  return !settled();
}

bool EncodingDetector::settled() const {
  TextEncoding order = TextEncoding::Ascii;
  const bool marked = has_utf8_mark(head_, head_length_) || utf16_mark(head_, head_length_, order);
  // Three bytes decide whether there is a mark.
  return marked || (walk_.windows1252_letters && head_length_ == sizeof head_);
}

TextEncoding EncodingDetector::result() const {
  if (has_utf8_mark(head_, head_length_)) return TextEncoding::Utf8;
  TextEncoding order = TextEncoding::Ascii;
  if (utf16_mark(head_, head_length_, order)) return order;
  // A sequence cut short by the end is invalid too.
  const bool cut_short = walk_.state != Accept;
  if (walk_.invalid || cut_short) {
    const bool letters = walk_.windows1252_letters || (cut_short && walk_.pending_is_windows1252_letter());
    return letters ? TextEncoding::Windows1252 : TextEncoding::Ascii;
  }
  return (seen_ & 0x80) != 0 ? TextEncoding::Utf8 : TextEncoding::Ascii;
}

bool byte_order_mark_encoding(const uint8_t* bytes, uint32_t size, TextEncoding& encoding) {
  if (has_utf8_mark(bytes, size)) {
    encoding = TextEncoding::Utf8;
    return true;
  }
  return utf16_mark(bytes, size, encoding);
}

TextEncoding detect_stream_encoding(const uint8_t* bytes, uint32_t size, bool at_end) {
  Utf8Walk walk;
  for (uint32_t at = 0; at < size && !walk.windows1252_letters; ++at) walk.step(bytes[at]);
  const bool cut_short = walk.state != Accept && at_end;
  if (!walk.invalid && !cut_short) return TextEncoding::Utf8;
  const bool letters = walk.windows1252_letters || (cut_short && walk.pending_is_windows1252_letter());
  return letters ? TextEncoding::Windows1252 : TextEncoding::Ascii;
}

bool looks_binary(const uint8_t* bytes, uint32_t size) {
  const uint32_t checked = size < kBinaryCheckBytes ? size : kBinaryCheckBytes;
  return checked > 0 && std::memchr(bytes, 0, checked) != nullptr;
}

TextEncoding detect_encoding(const uint8_t* bytes, uint32_t size) {
  EncodingDetector detector;
  detector.feed(bytes, size);
  return detector.result();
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

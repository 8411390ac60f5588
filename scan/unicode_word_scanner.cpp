#include "scan/unicode_word_scanner.h"

#include <bit>
#include <cassert>
#include <cstring>
#include <span>

#include "scan/word_copy.h"

namespace vocabulor {
namespace {

// Below U+0300 every code point is a starter that NFC leaves alone, so a
// piece made only of them is already normal.
constexpr char32_t kFirstCombiningCodePoint = 0x300;

uint32_t utf8_length(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Bytes of text[0..count) in UTF-8, or kMaxWordLength + 1 once past it.
uint32_t utf8_length_within_limit(const char32_t* text, std::size_t count) {
  uint32_t bytes = 0;
  for (std::size_t i = 0; i < count && bytes <= kMaxWordLength; ++i) bytes += utf8_length(text[i]);
  return bytes;
}

// Writes text[0..count) as UTF-8 to out; the caller has measured it.
void write_utf8(const char32_t* text, std::size_t count, char* out) {
  auto* at = reinterpret_cast<uint8_t*>(out);
  for (std::size_t i = 0; i < count; ++i) at += encode_utf8(text[i], at);
}

}  // namespace

// Per code point of the Basic Multilingual Plane, one bit each: whether it
// is a letter or a mark, and whether it is stable, a starter that passes the
// NFC quick check (a run of stable code points is in NFC already). Two loads
// instead of the calls and table walks of the general look-ups, for the
// scripts most text is written in.
struct detail::ScannerBmpBits {
  uint64_t letter_or_mark[0x10000 / 64];
  uint64_t stable[0x10000 / 64];
};

namespace {

detail::ScannerBmpBits make_bmp_bits() {
  detail::ScannerBmpBits bits{};
  for (char32_t c = 0; c < 0x10000; ++c) {
    const uint64_t bit = uint64_t{1} << (c % 64);
    if (unicode_word_class(c) != UnicodeWordClass::Other) bits.letter_or_mark[c / 64] |= bit;
    const UnicodeNormalizationProps props = unicode_normalization_props(c);
    if (props.combining_class == 0 && props.quick_check == UnicodeNfcQuickCheck::Yes) {
      bits.stable[c / 64] |= bit;
    }
  }
  return bits;
}

// Built on first use, once per process; a scanner only reads it.
const detail::ScannerBmpBits& bmp_bits() {
  static const detail::ScannerBmpBits bits = make_bmp_bits();
  return bits;
}

bool has_bit(const uint64_t* bits, char32_t c) { return ((bits[c / 64] >> (c % 64)) & 1u) != 0; }

// The code point, or the invalid sequence, at bytes[0..available), available
// >= 1. Under Ascii every byte past ASCII decodes to NUL, which separates.
template <TextEncoding Encoding>
DecodedCodePoint decode_at(const uint8_t* bytes, uint32_t available) {
  if constexpr (Encoding == TextEncoding::Utf8) {
    return decode_utf8(bytes, available);
  } else if constexpr (Encoding == TextEncoding::Utf16LE || Encoding == TextEncoding::Utf16BE) {
    return decode_utf16(
        bytes, available,
        Encoding == TextEncoding::Utf16LE ? Utf16ByteOrder::LittleEndian : Utf16ByteOrder::BigEndian);
  } else if constexpr (Encoding == TextEncoding::Windows1252) {
    return {windows1252_to_unicode(bytes[0]), 1, true};
  } else {
    return {bytes[0] < 0x80 ? char32_t{bytes[0]} : char32_t{0}, 1, true};
  }
}

// The joiners past ASCII: U+00AD and U+2010..U+2019 (some of which are not).
bool may_be_joiner(char32_t c) { return c == 0xAD || c - 0x2010 < 10; }

}  // namespace

inline bool UnicodeWordScanner::is_word_char(char32_t c) const {
  if (c < 0x80) return ascii_word_[c] != 0;
  if (c < 0x10000) {
    if (has_bit(bmp_->letter_or_mark, c)) return true;
    if (!may_be_joiner(c)) return false;
  }
  return is_unicode_word_char(c, roles_);
}

void UnicodeWordScanner::begin(const SourceView& view, TextEncoding encoding, ProgressSink* progress) {
  view_blocks_.start(view);
  begin(view_blocks_, encoding, 0, progress);
  view_ = &view;
}

void UnicodeWordScanner::begin(SourceBlocks& blocks, TextEncoding encoding, uint64_t from,
                               ProgressSink* progress) {
  blocks_ = &blocks;
  view_ = nullptr;
  encoding_ = encoding;
  word_start_ = nullptr;
  invalid_ = 0;
  bmp_ = &bmp_bits();
  roles_ready_ = false;
  const SourceWindow& window = blocks.window();
  auto position = static_cast<uint32_t>(from - window.offset);
  if (from == 0) position = byte_order_mark_length(encoding, window.base, window.length);
  progress_.begin(&blocks, blocks.size(), window.offset, position, progress);
  take_window();
}

void UnicodeWordScanner::take_window() {
  window_ = progress_.take_window();
  block_ready_ = false;
}

bool UnicodeWordScanner::move_on(uint32_t at) {
  if (!progress_.move_on(at, &window_)) return false;
  block_ready_ = false;
  return true;
}

uint32_t UnicodeWordScanner::next_word() {
  if (source_gone()) return end_of_scan();
  if (!roles_ready_) {
    roles_ = word_roles;
    for (char32_t c = 0; c < 128; ++c) ascii_word_[c] = is_unicode_word_char(c, roles_) ? 1 : 0;
    prepare_classifiers();
    roles_ready_ = true;
  }
  switch (encoding_) {
    case TextEncoding::Ascii:
      return scan_word<TextEncoding::Ascii>();
    case TextEncoding::Utf8:
      return scan_word<TextEncoding::Utf8>();
    case TextEncoding::Utf16LE:
      return scan_word<TextEncoding::Utf16LE>();
    case TextEncoding::Utf16BE:
      return scan_word<TextEncoding::Utf16BE>();
    case TextEncoding::Windows1252:
      return scan_word<TextEncoding::Windows1252>();
  }
  return end_of_scan();
}

template <TextEncoding Encoding>
uint32_t UnicodeWordScanner::scan_word() {
  // In these encodings an ASCII byte is its own code point: it takes a table
  // look-up and no decoding.
  constexpr bool kAsciiBytes = Encoding == TextEncoding::Utf8 || Encoding == TextEncoding::Ascii ||
                               Encoding == TextEncoding::Windows1252;
  if constexpr (kAsciiBytes) {
    uint32_t length = 0;
    if (next_ascii_word(length)) return length;
  }
  // Separators, up to the next word; a word or a character that might go
  // on past the window is read from the next one.
  uint32_t at = progress_.position();
  for (;;) {
    if (at >= window_.stop) {
      if (!move_on(at)) return end_of_scan();
      at = progress_.position();
      continue;
    }
    if (kAsciiBytes && window_.base[at] < 0x80) {
      if (ascii_word_[window_.base[at]] != 0) break;
      ++at;
    } else {
      const DecodedCodePoint step = decode_at<Encoding>(window_.base + at, window_.end - at);
      if (step.valid && is_word_char(step.code_point)) break;
      // Counted here only: a word that ends at an invalid sequence leaves it
      // for this loop.
      if (!step.valid) ++invalid_;
      at += step.length;
    }
    // A long run of separators passes here without returning a word.
    progress_.passing(at);
  }
  // Locals, since every byte stored to `word` might otherwise alias them.
  const uint8_t* const base = window_.base;
  const uint32_t size = window_.end;
  const uint32_t start = at;
  uint32_t length = 0;
  uint32_t count = 0;
  bool normal = true;
  for (; at < size; ++count) {
    if (kAsciiBytes && base[at] < 0x80) {
      const uint8_t byte = base[at];
      if (ascii_word_[byte] == 0 || length == kMaxWordLength) break;
      word[length++] = static_cast<char>(byte);
      ++at;
      continue;
    }
    const DecodedCodePoint step = decode_at<Encoding>(base + at, size - at);
    const char32_t c = step.code_point;
    if (!step.valid || !is_word_char(c)) break;
    const uint32_t n = utf8_length(c);
    // Cut the piece; the rest of the run is the next word.
    if (length + n > kMaxWordLength) break;
    if constexpr (Encoding == TextEncoding::Utf8) {
      // Valid UTF-8 is the code point's only encoding: copy it.
      for (uint32_t k = 0; k < n; ++k) word[length + k] = static_cast<char>(base[at + k]);
    } else {
      encode_utf8(c, reinterpret_cast<uint8_t*>(word + length));
    }
    length += n;
    if (normal && c >= kFirstCombiningCodePoint) normal = c < 0x10000 && has_bit(bmp_->stable, c);
    at += step.length;
  }
  const uint32_t written = length;
  code_points_ = count;
  if (!normal) normalize_word(count, length);
  const uint32_t dirty = written > word_length_ ? written : word_length_;
  if (length < dirty) std::memset(word + length, 0, dirty - length);
  word_length_ = length;
  word_start_ = base + start;
  progress_.advance_to(at);
  return length;
}

void UnicodeWordScanner::prepare_classifiers() {
  WordCharTable candidates{};
  for (int byte = 1; byte < 256; ++byte) {
    // Under Ascii a byte past ASCII only separates.
    const bool candidate = byte < 0x80 ? ascii_word_[byte] != 0 : encoding_ != TextEncoding::Ascii;
    if (candidate) candidates[byte] = static_cast<uint8_t>(byte);
  }
  candidate_bytes_.prepare(candidates);
}

void UnicodeWordScanner::load_block(uint32_t from) {
  block_ = from - from % kBlock;
  const uint8_t* bytes = window_.base + block_;
  const uint32_t count = window_.end - block_;
  candidates_ = candidate_bytes_.classify(bytes, count) & (~uint64_t{0} << (from - block_));
  if (count >= kBlock) {
    high_ = high_bytes_of_block(bytes);
  } else {
    high_ = 0;
    for (uint32_t i = 0; i < count; ++i) high_ |= uint64_t{bytes[i] >= 0x80} << i;
  }
}

bool UnicodeWordScanner::next_ascii_word(uint32_t& length) {
  if (!block_ready_) {
    load_block(progress_.position());
    block_ready_ = true;
  }
  while (candidates_ == 0) {
    if (window_.end - block_ <= kBlock) {
      // Separators up to the window's end: the decoding loop moves on.
      block_ready_ = false;
      progress_.advance_to(window_.end);
      return false;
    }
    // A long run of separators passes here without returning a word.
    progress_.passing(block_ + kBlock);
    load_block(block_ + kBlock);
  }
  const auto first = static_cast<uint32_t>(std::countr_zero(candidates_));
  const uint32_t start = block_ + first;
  if (start >= window_.stop) {
    // A word that might go on past the window: the decoding loop moves on.
    block_ready_ = false;
    progress_.advance_to(start);
    return false;
  }
  uint32_t end = take_ascii_run(first);
  if (end == kBlock && window_.end - block_ > kBlock) {
    // The run reaches the block's end: follow it into the next block once.
    load_block(block_ + kBlock);
    end = take_ascii_run(0);
    if (end == kBlock) end = kNotAscii;
  }
  if (end == kNotAscii) {
    // A run that holds bytes past ASCII, or a long one: decoded.
    block_ready_ = false;
    progress_.advance_to(start);
    return false;
  }
  const uint8_t* source = window_.base + start;
  const uint32_t run = block_ + end - start;
  copy_word_bytes(source, run, window_.end - start, word, word_length_);
  word_length_ = run;
  code_points_ = run;
  word_start_ = source;
  progress_.advance_to(start + run);
  length = run;
  return true;
}

uint32_t UnicodeWordScanner::take_ascii_run(uint32_t first) {
  // The zeros shifted in at the top stop the run at the block's end.
  const auto run = static_cast<uint32_t>(std::countr_zero(~(candidates_ >> first)));
  const uint32_t end = first + run;
  const uint64_t before_end = end == kBlock ? ~uint64_t{0} : ~(~uint64_t{0} << end);
  if ((high_ & before_end & (~uint64_t{0} << first)) != 0) return kNotAscii;
  candidates_ &= ~before_end;
  return end;
}

void UnicodeWordScanner::normalize_word(uint32_t count, uint32_t& length) {
  // The piece is read back from `word`: copying every code point aside while
  // scanning would cost the many words that need no normalising.
  const auto* bytes_in = reinterpret_cast<const uint8_t*>(word);
  for (uint32_t at = 0, i = 0; i < count; ++i) {
    const DecodedCodePoint step = decode_utf8(bytes_in + at, length - at);
    scanned_[i] = step.code_point;
    at += step.length;
  }
  std::size_t normal_count = 0;
  if (!nfc(std::span<const char32_t>(scanned_, count), normal_, normal_count)) return;
  const uint32_t bytes = utf8_length_within_limit(normal_, normal_count);
  // Kept as scanned: the normal form would not fit a word.
  if (bytes > kMaxWordLength) return;
  write_utf8(normal_, normal_count, word);
  length = bytes;
  code_points_ = static_cast<uint32_t>(normal_count);
}

uint32_t UnicodeWordScanner::end_of_scan() {
  std::memset(word, 0, word_length_);
  word_length_ = 0;
  code_points_ = 0;
  return 0;
}


FoldedWord fold_utf8_word(const char* word, uint32_t length, char* out) {
  assert(length <= kMaxWordLength);
  if (length > kMaxWordLength) length = kMaxWordLength;
  const auto* bytes = reinterpret_cast<const uint8_t*>(word);
  uint32_t ascii = 0;
  while (ascii < length && bytes[ascii] < 0x80) ++ascii;
  if (ascii == length) {
    for (uint32_t i = 0; i < length; ++i) {
      const char c = word[i];
      out[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    }
    out[length] = 0;
    return {length, length, true};
  }
  char32_t text[kMaxWordLength];
  uint32_t count = 0;
  bool valid = true;
  for (uint32_t at = 0; at < length; ++count) {
    const DecodedCodePoint step = decode_utf8(bytes + at, length - at);
    valid = valid && step.valid;
    text[count] = step.code_point;
    at += step.length;
  }
  if (valid) {
    char32_t folded[UnicodeWordNfcCapacity];
    std::size_t folded_count = 0;
    if (fold_word(std::span<const char32_t>(text, count), folded, folded_count)) {
      const uint32_t folded_length = utf8_length_within_limit(folded, folded_count);
      if (folded_length <= kMaxWordLength) {
        write_utf8(folded, folded_count, out);
        out[folded_length] = 0;
        return {folded_length, static_cast<uint32_t>(folded_count), true};
      }
    }
  }
  // Each invalid sequence counts as one code point of the copy.
  std::memcpy(out, word, length);
  out[length] = 0;
  return {length, count, false};
}

}  // namespace vocabulor

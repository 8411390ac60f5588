#include "scan/unicode_word_scanner.h"

#include <bit>
#include <cassert>
#include <cstring>
#include <span>

#include "scan/dictionary_scripts.h"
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

// Per code point of the Basic Multilingual Plane, its UnicodeBreakProps bits
// and flags for the scan: one load instead of the table walks of the
// general look-ups, for the scripts most text is written in.
struct detail::ScannerBmpBits {
  uint16_t props[0x10000];
};

namespace {

// The bits of UnicodeBreakProps in a ScannerBmpBits entry.
constexpr uint16_t kBreakPropsMask = 0x0FFF;
// A starter that passes the NFC quick check: a run of them is in NFC already.
constexpr uint16_t kStable = 1u << 12;
// A code point whose class the break settings may change.
constexpr uint16_t kTailored = 1u << 13;
// A stable letter of class ALetter or HebrewLetter and grapheme class Other,
// which the scan keeps: inside a run of them no rule breaks, none is left
// out of the word, and each is a grapheme cluster of its own.
constexpr uint16_t kPlainLetter = 1u << 14;
// A stable digit of class Numeric and grapheme class Other: it joins the
// letters and digits on either side.
constexpr uint16_t kPlainDigit = 1u << 15;

detail::ScannerBmpBits make_bmp_bits() {
  detail::ScannerBmpBits bits{};
  for (char32_t c = 0; c < 0x10000; ++c) {
    const UnicodeBreakProps props = unicode_break_props(c);
    assert((props.bits & ~kBreakPropsMask) == 0);
    const UnicodeNormalizationProps normal = unicode_normalization_props(c);
    const bool stable = normal.combining_class == 0 && normal.quick_check == UnicodeNfcQuickCheck::Yes;
    const bool tailored = may_be_tailored(c);
    // Tailoring changes no letter (only ASCII letters are among the code
    // points it looks at).
    const bool plain = stable && props.letter() && !props.dropped() &&
                       (props.word() == WordBreak::ALetter || props.word() == WordBreak::HebrewLetter) &&
                       props.grapheme() == GraphemeBreak::Other;
    const bool digit = stable && props.word() == WordBreak::Numeric && props.grapheme() == GraphemeBreak::Other;
    bits.props[c] = static_cast<uint16_t>(props.bits | (stable ? kStable : 0) | (tailored ? kTailored : 0) |
                                          (plain ? kPlainLetter : 0) | (digit ? kPlainDigit : 0));
  }
  return bits;
}

// Built on first use, once per process; a scanner only reads it.
const detail::ScannerBmpBits& bmp_bits() {
  static const detail::ScannerBmpBits bits = make_bmp_bits();
  return bits;
}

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

bool is_ascii_letter(uint8_t byte) { return static_cast<uint8_t>((byte | 0x20) - 'a') < 26u; }

// Whether a code point of class `c` never joins a letter or digit of class
// `letter` before it: a run of letters followed by it is a segment whole.
bool ends_letters(WordBreak c, WordBreak letter) {
  return c == WordBreak::Other || c == WordBreak::WSegSpace || c == WordBreak::CR || c == WordBreak::LF ||
         c == WordBreak::Newline || (c == WordBreak::DoubleQuote && letter != WordBreak::HebrewLetter);
}

}  // namespace

BreakStep UnicodeWordScanner::break_step(char32_t c, uint32_t length) const {
  if (c < 0x10000) {
    const uint16_t bits = bmp_->props[c];
    const UnicodeBreakProps props{static_cast<uint16_t>(bits & kBreakPropsMask)};
    if ((bits & kTailored) == 0) return BreakStep{props.word(), props, length};
    return tailored_break_step(c, props, roles_, length);
  }
  return tailored_break_step(c, unicode_break_props(c), roles_, length);
}

// Inlined so that the run stays in registers: it is read once per word.
template <TextEncoding Encoding>
[[gnu::always_inline]] inline void UnicodeWordScanner::read_letters(uint32_t reach, LetterRun& run) const {
  const uint8_t* const base = window_.base;
  if constexpr (Encoding != TextEncoding::Utf8) {
    // Past ASCII only UTF-8 is read here; other encodings leave their
    // letters to the rules.
    const uint32_t start = run.end;
    while (run.end < reach && is_ascii_letter(base[run.end])) ++run.end;
    run.count = run.end - start;
    return;
  } else {
    for (;;) {
      // ASCII and two-byte letters, most of Latin, Greek and Cyrillic text,
      // without a branch on which of the two comes: words mix them.
      while (reach - run.end >= 3) {
        const uint8_t byte = base[run.end];
        const uint8_t next = base[run.end + 1];
        const bool two = static_cast<uint8_t>(byte - 0xC2) < 0x1E && (next & 0xC0) == 0x80;
        const char32_t c = two ? (char32_t{byte & 0x1Fu} << 6) | (next & 0x3Fu) : char32_t{byte};
        const uint16_t bits = bmp_->props[c];
        if (!((byte < 0x80) | two) | ((bits & kPlainLetter) == 0)) break;
        run.end += two ? 2 : 1;
        ++run.count;
        run.last = UnicodeBreakProps{bits}.word();
      }
      if (run.end >= reach || !read_letter_slowly(reach, run)) return;
    }
  }
}

bool UnicodeWordScanner::decode_short(uint32_t at, uint32_t reach, char32_t& c, uint32_t& length) const {
  const uint8_t* const bytes = window_.base + at;
  const uint32_t left = reach - at;
  if (left == 0) return false;
  const uint8_t byte = bytes[0];
  if (byte < 0x80) {
    c = byte;
    length = 1;
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    if (left < 2 || (bytes[1] & 0xC0) != 0x80) return false;
    c = (char32_t{byte & 0x1Fu} << 6) | (bytes[1] & 0x3Fu);
    length = 2;
  } else if ((byte & 0xF0) == 0xE0) {
    if (left < 3 || (bytes[1] & 0xC0) != 0x80 || (bytes[2] & 0xC0) != 0x80) return false;
    c = (char32_t{byte & 0x0Fu} << 12) | (char32_t{bytes[1] & 0x3Fu} << 6) | (bytes[2] & 0x3Fu);
    // Overlong forms and surrogates are left to the rules.
    if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) return false;
    length = 3;
  } else {
    return false;
  }
  return true;
}

bool UnicodeWordScanner::read_letter_slowly(uint32_t reach, LetterRun& run) const {
  char32_t c;
  uint32_t length;
  if (!decode_short(run.end, reach, c, length)) return false;
  const uint16_t bits = bmp_->props[c];
  // Digits join letters and one another; the run starts with a letter all
  // the same, so that it holds one.
  if ((bits & kPlainLetter) != 0 || ((bits & kPlainDigit) != 0 && run.count != 0)) {
    run.end += length;
    ++run.count;
    run.last = UnicodeBreakProps{bits}.word();
    return true;
  }
  // A joiner between two letters joins them (an apostrophe, a hyphen); one
  // that NFC or the cluster count could change is left to the rules.
  if (run.count == 0 || !detail::ah_letter(run.last) || (bits & kStable) == 0 ||
      UnicodeBreakProps{bits}.grapheme() != GraphemeBreak::Other) {
    return false;
  }
  const WordBreak joiner = c < 0x80 ? ascii_steps_[c].word : break_step(c, length).word;
  if (joiner != WordBreak::MidLetter && joiner != WordBreak::MidNumLet && joiner != WordBreak::SingleQuote) {
    return false;
  }
  char32_t next;
  uint32_t next_length;
  if (!decode_short(run.end + length, reach, next, next_length)) return false;
  const uint16_t next_bits = bmp_->props[next];
  if ((next_bits & kPlainLetter) == 0) return false;
  run.end += length + next_length;
  run.count += 2;
  run.last = UnicodeBreakProps{next_bits}.word();
  return true;
}

void UnicodeWordScanner::prepare_classes() {
  for (char32_t c = 0; c < 128; ++c) {
    ascii_steps_[c] = break_step(c, 1);
    const WordBreak cls = ascii_steps_[c].word;
    ascii_skip_[c] = !ascii_steps_[c].props.letter() && cls != WordBreak::Numeric &&
                     cls != WordBreak::ExtendNumLet;
  }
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
  dictionary_.clear();
  const SourceWindow& window = blocks.window();
  auto position = static_cast<uint32_t>(from - window.offset);
  if (from == 0) position = byte_order_mark_length(encoding, window.base, window.length);
  progress_.begin(&blocks, blocks.size(), window.offset, position, progress);
  take_window();
}

void UnicodeWordScanner::take_window() { window_ = progress_.take_window(); }

bool UnicodeWordScanner::move_on(uint32_t at) { return progress_.move_on(at, &window_); }

uint32_t UnicodeWordScanner::next_word() {
  if (source_gone()) return end_of_scan();
  if (!roles_ready_) {
    roles_ = word_roles;
    prepare_classes();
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
  // How far a segment is read from its start: a word's worth of code
  // points, and no further, so that it stays within the window's lookahead.
  constexpr uint32_t kReach = kAsciiBytes ? kMaxWordLength : 2 * kMaxWordLength;
  if (dictionary_.pending()) {
    if (const uint32_t length = dictionary_word()) return length;
  }
  uint32_t at = progress_.position();
  for (;;) {
    if (at >= window_.stop) {
      if (!move_on(at)) return end_of_scan();
      at = progress_.position();
      continue;
    }
    const uint8_t* const base = window_.base;
    if constexpr (kAsciiBytes) {
      const uint32_t stop = window_.stop;
      while (at < stop && base[at] < 0x80 && ascii_skip_[base[at]]) ++at;
      if (at >= stop) {
        // A long run of separators passes here without returning a word.
        progress_.passing(at);
        continue;
      }
    }
    if (starts_dictionary_run<Encoding>(at)) {
      read_dictionary_run<Encoding>(at);
      if (const uint32_t length = dictionary_word()) return length;
      at = progress_.position();
      continue;
    }
    const uint32_t start = at;
    const uint32_t reach = window_.end - start < kReach ? window_.end : start + kReach;
    const uint32_t size = window_.end;
    auto read = [this, base, start, reach, size](uint32_t offset) {
      const uint32_t from = start + offset;
      if (from >= reach) return BreakStep{WordBreak::Other, UnicodeBreakProps{0}, 0};
      if (kAsciiBytes && base[from] < 0x80) return ascii_steps_[base[from]];
      const DecodedCodePoint step = decode_at<Encoding>(base + from, size - from);
      // A code point that the reach cuts waits for the next segment.
      if (from + step.length > reach) return BreakStep{WordBreak::Other, UnicodeBreakProps{0}, 0};
      // An invalid sequence stands alone.
      if (!step.valid) return BreakStep{WordBreak::Newline, UnicodeBreakProps{0}, step.length};
      return break_step(step.code_point, step.length);
    };
    LetterRun run{start, 0, WordBreak::ALetter};
    if constexpr (kAsciiBytes) read_letters<Encoding>(reach, run);
    if (run.count != 0 &&
        (run.end == reach || (base[run.end] < 0x80 && ends_letters(ascii_steps_[base[run.end]].word, run.last)))) {
      // Letters up to a code point that ends them are a word whole, in NFC.
      const uint32_t length = run.end - start;
      copy_word_bytes(base + start, length, window_.end - start, word, word_length_);
      word_length_ = length;
      code_points_ = clusters_ = run.count;
      word_start_ = base + start;
      progress_.advance_to(run.end);
      return length;
    }
    const WordSegment segment =
        run.count != 0 ? word_segment_after_letters(read, run.end - start, run.last) : next_word_segment(read);
    uint32_t end = start + segment.end;
    if (segment.has_letter) {
      bool normal = true;
      uint32_t count = 0;
      uint32_t length = take_segment<Encoding>(start, run, end, normal, count);
      if (length != 0) {
        const uint32_t written = length;
        code_points_ = count;
        if (!normal) normalize_word(count, length);
        const uint32_t dirty = written > word_length_ ? written : word_length_;
        if (length < dirty) std::memset(word + length, 0, dirty - length);
        word_length_ = length;
        word_start_ = base + start;
        progress_.advance_to(end);
        return length;
      }
    } else if (!(kAsciiBytes && base[start] < 0x80) && !decode_at<Encoding>(base + start, size - start).valid) {
      // Counted here only: a segment never holds an invalid sequence but alone.
      ++invalid_;
    }
    at = end;
    progress_.passing(at);
  }
}

template <TextEncoding Encoding>
uint32_t UnicodeWordScanner::take_segment(uint32_t start, const LetterRun& run, uint32_t& end, bool& normal,
                                          uint32_t& count) {
  constexpr bool kAsciiBytes = Encoding == TextEncoding::Utf8 || Encoding == TextEncoding::Ascii ||
                               Encoding == TextEncoding::Windows1252;
  const uint8_t* const base = window_.base;
  // The run's letters, digits and joiners are UTF-8 as they stand (ASCII
  // outside UTF-8), in NFC, kept, one cluster each.
  const uint32_t run_length = run.end - start;
  std::memcpy(word, base + start, run_length);
  uint32_t length = run_length;
  uint32_t kept = run_length;  // bytes up to the last code point that is no connector
  uint32_t kept_count = run.count;
  bool letter = run.count != 0;
  // Whether every code point is of grapheme class Other, each a cluster.
  bool one_cluster_each = true;
  count = run.count;
  uint32_t at = run.end;
  while (at < end) {
    char32_t c;
    uint32_t n;
    uint32_t step_length;
    if (kAsciiBytes && base[at] < 0x80) {
      c = base[at];
      n = 1;
      step_length = 1;
    } else {
      const DecodedCodePoint step = decode_at<Encoding>(base + at, end - at);
      c = step.code_point;
      n = utf8_length(c);
      step_length = step.length;
    }
    // Cut the piece; the rest of the segment is read again as the next.
    if (length + n > kMaxWordLength) break;
    const BreakStep step = c < 0x80 ? ascii_steps_[c] : break_step(c, step_length);
    at += step_length;
    if (step.props.dropped()) continue;
    const bool connector = step.word == WordBreak::ExtendNumLet;
    // Connectors before the first letter are left out.
    if (connector && length == 0) continue;
    if constexpr (Encoding == TextEncoding::Utf8) {
      // Valid UTF-8 is the code point's only encoding: copy it.
      for (uint32_t k = 0; k < n; ++k) word[length + k] = static_cast<char>(base[at - n + k]);
    } else {
      encode_utf8(c, reinterpret_cast<uint8_t*>(word + length));
    }
    length += n;
    ++count;
    letter = letter || step.props.letter();
    if (!connector) {
      kept = length;
      kept_count = count;
    }
    one_cluster_each = one_cluster_each && step.props.grapheme() == GraphemeBreak::Other;
    if (normal && c >= kFirstCombiningCodePoint) normal = c < 0x10000 && (bmp_->props[c] & kStable) != 0;
  }
  end = at;
  count = kept_count;
  clusters_ = one_cluster_each ? kept_count : 0;
  if (!letter) {
    if (length > word_length_) word_length_ = length;  // bytes to clear later
    return 0;
  }
  if (kept < length) std::memset(word + kept, 0, length - kept);
  return kept;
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
  clusters_ = 0;  // counted by whoever needs them
}

template <TextEncoding Encoding>
bool UnicodeWordScanner::starts_dictionary_run(uint32_t at) {
  // Windows-1252 and ASCII hold none of these scripts; in UTF-8 they take
  // three bytes or more.
  if constexpr (Encoding == TextEncoding::Windows1252 || Encoding == TextEncoding::Ascii) return false;
  const uint8_t* bytes = window_.base + at;
  if (Encoding == TextEncoding::Utf8 && bytes[0] < 0xE0) return false;
  const DecodedCodePoint step = decode_at<Encoding>(bytes, window_.end - at);
  return step.valid && in_dictionary_script(step.code_point) && dictionary_.available();
}

template <TextEncoding Encoding>
void UnicodeWordScanner::read_dictionary_run(uint32_t at) {
  dictionary_.start_run();
  for (;;) {
    if (at >= window_.stop) {
      // The run goes on in the next window, or ends with the source.
      if (window_.stop == window_.end || !move_on(at)) break;
      at = progress_.position();
      continue;
    }
    const DecodedCodePoint step = decode_at<Encoding>(window_.base + at, window_.end - at);
    if (!step.valid) break;
    // Marks and joiners stay with the letters before them.
    const WordBreak word_break = unicode_break_props(step.code_point).word();
    const bool in_run = in_dictionary_script(step.code_point) || detail::ignored_in_words(word_break);
    if (!in_run || !dictionary_.add(step.code_point)) break;
    at += step.length;
  }
  progress_.advance_to(at);
  dictionary_.finish_run();
}

uint32_t UnicodeWordScanner::dictionary_word() {
  uint32_t count = 0;
  const uint32_t length = dictionary_.next_word(word, count);
  if (length == 0) return 0;
  if (length < word_length_) std::memset(word + length, 0, word_length_ - length);
  word_length_ = length;
  code_points_ = count;
  clusters_ = 0;  // counted by whoever needs them
  word_start_ = nullptr;
  return length;
}

uint32_t UnicodeWordScanner::end_of_scan() {
  std::memset(word, 0, word_length_);
  word_length_ = 0;
  code_points_ = 0;
  clusters_ = 0;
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

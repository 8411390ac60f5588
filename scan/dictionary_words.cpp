/*
 * Gathers a run of code points as UTF-16 in text_, hands the run to icu_, and then yields its
 * words one segment at a time. The calls must come in order: available() first, then start_run(),
 * add() for each code point, finish_run(), and next_word() until it returns 0. Each word segment
 * is cut into pieces that fit kMaxWordLength bytes of UTF-8. Code points marked as dropped are
 * skipped, and a piece is written in NFC when it may not already be in that form and its normal
 * form fits.
 */
#include "scan/dictionary_words.h"

#include <cstring>
#include <new>

#include "scan/unicode_tables.h"
#include "scan/unicode_text.h"
#include "scan/word_scanner.h"

namespace vocabulor {
namespace {

// Bytes of UTF-8 for `c`: one below 0x80, two below 0x800, three below 0x10000, four above;
// U+0E01, for example, takes 3.
uint32_t utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// The code point at text[at] (at < end), moving `at` past it. The run was
// written from whole code points, so a surrogate always has its pair.
char32_t next_code_point(const char16_t* text, uint32_t& at, uint32_t end) {
  const char16_t unit = text[at++];
  if (is_high_surrogate(unit) && at < end && is_low_surrogate(text[at])) {
    // For the pair D83D DE00 this gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[at++]} - 0xDC00);
  }
  return unit;
}

}  // namespace

bool DictionaryWords::available() {
  if (state_ == State::Untried) {
    // A failed allocation leaves a null pointer and so makes the state Missing; since state_
    // leaves Untried once, that answer is never retried.
    text_.reset(new (std::nothrow) char16_t[kMaxDictionaryRun]);
    scanned_.reset(new (std::nothrow) char32_t[kMaxWordLength]);
    normal_.reset(new (std::nothrow) char32_t[UnicodeWordNfcCapacity]);
    const bool buffers = text_ != nullptr && scanned_ != nullptr && normal_ != nullptr;
    state_ = buffers && icu_.open(libraries) ? State::Ready : State::Missing;
  }
  return state_ == State::Ready;
}

void DictionaryWords::start_run() {
  length_ = 0;
  pending_ = false;
}

bool DictionaryWords::add(char32_t c) {
  const uint32_t units = c < 0x10000 ? 1 : 2;
  // The check comes before any write, so a code point needing two units when one is left is
  // refused whole.
  if (length_ + units > kMaxDictionaryRun) return false;
  if (units == 1) {
    text_[length_++] = static_cast<char16_t>(c);
  } else {
    // For U+1F600, 0xF600 >> 10 = 0x3D gives D83D, and 0xF600 & 0x3FF = 0x200 gives DE00.
    text_[length_++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    text_[length_++] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
  return true;
}

void DictionaryWords::finish_run() {
  piece_ = segment_end_ = 0;
  // With piece_ and segment_end_ both 0, next_word asks for the first segment before taking
  // anything.
  pending_ = icu_.start(text_.get(), static_cast<int32_t>(length_));
  // ICU refusing the text is not expected; the run is then one segment.
  if (!pending_) {
    // The pieces of [0, length_) are handed out before next_segment is asked for anything.
    segment_end_ = length_;
    pending_ = true;
  }
}

bool DictionaryWords::next_segment() {
  IcuWordBreak::Segment segment;
  while (icu_.next(&segment)) {
    // Segments that are not words, such as spaces and punctuation, are passed over.
    if (!segment.word) continue;
    piece_ = static_cast<uint32_t>(segment.start);
    segment_end_ = static_cast<uint32_t>(segment.end);
    return true;
  }
  return false;
}

uint32_t DictionaryWords::next_word(char* out, uint32_t& code_points) {
  while (pending_) {
    // A segment is fetched only once the current one is used up; when none is left, pending()
    // reports the run as done.
    if (piece_ >= segment_end_ && !next_segment()) {
      pending_ = false;
      break;
    }
    // A piece without a letter gives 0, so the loop moves on instead of ending the run.
    if (const uint32_t length = take_piece(out, code_points)) return length;
  }
  return 0;
}

uint32_t DictionaryWords::take_piece(char* out, uint32_t& code_points) {
  uint32_t bytes = 0;
  uint32_t count = 0;
  bool letter = false;
  bool normal = true;
  uint32_t at = piece_;
  while (at < segment_end_) {
    uint32_t next = at;
    // Only the copy `next` advances, so a code point that does not fit stays unread for the next
    // piece.
    const char32_t c = next_code_point(text_.get(), next, segment_end_);
    // The rest of a segment too long for one word is the next piece.
    if (bytes + utf8_length(c) > kMaxWordLength) break;
    at = next;
    const UnicodeBreakProps props = unicode_break_props(c);
    // Dropped code points are consumed but neither written nor counted toward the byte limit.
    if (props.dropped()) continue;
    letter = letter || props.letter();
    // Stays true only while every kept code point is NFC "Yes" with combining class 0, and then
    // nfc is not called.
    normal = normal && unicode_nfc_quick_check(c) == UnicodeNfcQuickCheck::Yes &&
             unicode_combining_class(c) == 0;
    scanned_[count++] = c;
    bytes += utf8_length(c);
  }
  // piece_ advances even when the piece is discarded, so the next call starts past it.
  piece_ = at;
  if (!letter) return 0;
  const char32_t* text = scanned_.get();
  std::size_t length = count;
  std::size_t normal_length = 0;
  if (!normal && nfc(std::span<const char32_t>(scanned_.get(), count),
                     std::span<char32_t>(normal_.get(), UnicodeWordNfcCapacity), normal_length)) {
    uint32_t normal_bytes = 0;
    for (std::size_t i = 0; i < normal_length; ++i) normal_bytes += utf8_length(normal_[i]);
    // Kept as written when its normal form would not fit a word.
    if (normal_bytes <= kMaxWordLength) {
      text = normal_.get();
      length = normal_length;
    }
  }
  auto* at_out = reinterpret_cast<uint8_t*>(out);
  for (std::size_t i = 0; i < length; ++i) at_out += encode_utf8(text[i], at_out);
  // This counts the form that was written, which can be shorter than `count` when NFC composes.
  code_points = static_cast<uint32_t>(length);
  return static_cast<uint32_t>(at_out - reinterpret_cast<uint8_t*>(out));
}

}  // namespace vocabulor

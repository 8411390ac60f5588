/*
 * Builds the per-byte word tables and turns up to 64 bytes at a time into a bitmask of word bytes.
 * `prepare` must run before `classify`: it copies the table, builds the nibble rows the vector
 * path reads, and chooses the path once. On x86 under GCC or Clang an AVX2 path is compiled in and
 * used only when the CPU reports it.
 */
#include "scan/word_chars.h"

#include <cstring>
#include <initializer_list>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define VOCABULOR_HAVE_AVX2_PATH 1
#include <immintrin.h>
#else
#define VOCABULOR_HAVE_AVX2_PATH 0
#endif

namespace vocabulor {
namespace {

void mark_word_bytes(WordCharTable& table, std::initializer_list<uint8_t> bytes) {
  // Each entry gets the byte's own value, which is non-zero for every byte listed here.
  for (uint8_t byte : bytes) table[byte] = byte;
}

}  // namespace

void apply_word_breaks(WordCharTable& table, bool break_apostrophe, bool break_hyphen,
                       bool break_underscore) {
  if (!break_apostrophe) mark_word_bytes(table, {39, 146});
  if (!break_hyphen) mark_word_bytes(table, {45, 150, 151, 173});
  if (!break_underscore) mark_word_bytes(table, {95});
}

void WordByteClassifier::prepare(const WordCharTable& table, bool allow_vector) {
  table_ = table;
  std::memset(nibble_rows_, 0, sizeof nibble_rows_);
  for (int byte = 0; byte < 256; ++byte) {
    if (table[byte] == 0) continue;
    const int high = byte >> 4;
    const int low = byte & 15;
    // For 'a' (0x61), the high nibble is 6 and the low nibble 1, so bit 64 is set in row 0 at
    // columns 1 and 17.
    const auto bit = static_cast<uint8_t>(1u << (high & 7));
    nibble_rows_[high >> 3][low] |= bit;
    // The copy at column low + 16 is needed because `_mm256_shuffle_epi8` looks up only within
    // each 128-bit lane.
    nibble_rows_[high >> 3][low + 16] |= bit;
  }
#if VOCABULOR_HAVE_AVX2_PATH
  use_vector_ = allow_vector && __builtin_cpu_supports("avx2");
#else
  use_vector_ = false;
  (void)allow_vector;
#endif
}

uint64_t WordByteClassifier::classify(const uint8_t* bytes, uint32_t count) const {
  // The vector path always reads 64 bytes, so it is taken only when that many are available.
  // Shorter counts go byte by byte, and larger counts are capped at 64.
  if (count >= 64 && use_vector_) return classify_vector(bytes);
  return classify_bytewise(bytes, count < 64 ? count : 64);
}

uint64_t WordByteClassifier::classify_bytewise(const uint8_t* bytes, uint32_t count) const {
  uint64_t bits = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // Bits at and above `count` are never set.
    bits |= static_cast<uint64_t>(table_[bytes[i]] != 0) << i;
  }
  return bits;
}

#if VOCABULOR_HAVE_AVX2_PATH
// 32 bytes per step: the low nibble picks a row byte (one for high nibbles
// 0..7, one for 8..15, chosen by the byte's top bit), and the high nibble
// picks the bit within it.
__attribute__((target("avx2"))) uint64_t WordByteClassifier::classify_vector(
    const uint8_t* bytes) const {
  const __m256i rows_low = _mm256_load_si256(reinterpret_cast<const __m256i*>(nibble_rows_[0]));
  const __m256i rows_high = _mm256_load_si256(reinterpret_cast<const __m256i*>(nibble_rows_[1]));
  const __m256i bit_of = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64,
                                          -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16,
                                          32, 64, -128);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i three_bits = _mm256_set1_epi8(0x07);
  uint64_t bits = 0;
  for (int half = 0; half < 2; ++half) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32 * half));
    const __m256i low = _mm256_and_si256(x, nibble);
    // The 16-bit shift pulls bits in from the neighbouring byte. Masking to three bits drops them,
    // along with the byte's own top bit, which the blend handles.
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(x, 4), three_bits);
    // The blend follows each byte's top bit, so high nibbles 8..15 take the row from `rows_high`.
    // The low nibble never has its top bit set, so the shuffle does not zero the result.
    const __m256i row = _mm256_blendv_epi8(_mm256_shuffle_epi8(rows_low, low),
                                           _mm256_shuffle_epi8(rows_high, low), x);
    const __m256i hit = _mm256_and_si256(row, _mm256_shuffle_epi8(bit_of, high));
    const __m256i miss = _mm256_cmpeq_epi8(hit, _mm256_setzero_si256());
    // `miss` marks non-word bytes, so inverting its movemask leaves one set bit per word byte.
    const auto word_bytes = ~static_cast<uint32_t>(_mm256_movemask_epi8(miss));
    bits |= static_cast<uint64_t>(word_bytes) << (32 * half);
  }
  return bits;
}
#else
// Without AVX2 the vector entry point falls back to the table look-ups.
uint64_t WordByteClassifier::classify_vector(const uint8_t* bytes) const {
  return classify_bytewise(bytes, 64);
}
#endif

}  // namespace vocabulor

#include "index/word_key.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace vocabulor {
namespace {

// A plain, byte-at-a-time rendering of the key hash: lanes in an array, each
// block assembled from single bytes, the tail handled byte by byte.
WordKey reference_key(const unsigned char* bytes, int32_t length, uint32_t seed) {
  const uint32_t m[5] = {0x5bd1e995u, 0x19d699a5u, 0xb11924e1u, 0x16118b03u, 0x53c93455u};
  const uint32_t h0 = seed ^ static_cast<uint32_t>(length);
  uint32_t lane[5];
  lane[0] = h0;
  for (int i = 1; i < 5; ++i) lane[i] = h0 ^ m[i];

  const int32_t blocks = length / 4;
  for (int32_t b = 0; b < blocks; ++b) {
    uint32_t k = 0;
    for (int i = 3; i >= 0; --i) k = (k << 8) | bytes[4 * b + i];
    k *= m[0];
    k ^= k >> 24;
    k *= m[0];
    const uint32_t old[5] = {lane[0], lane[1], lane[2], lane[3], lane[4]};
    for (int i = 0; i < 4; ++i) lane[i] = (old[i] * m[i]) ^ k ^ old[i + 1];
    lane[4] = (old[4] * m[4]) ^ k ^ lane[0];
  }

  const unsigned char* tail = bytes + 4 * blocks;
  const int32_t r = length - 4 * blocks;
  for (int i = 0; i < 5; ++i) {
    if (r >= 3) lane[i] ^= static_cast<uint32_t>(tail[2]) << 16;
    if (r >= 2) lane[i] ^= static_cast<uint32_t>(tail[1]) << 8;
    if (r >= 1) lane[i] = (lane[i] ^ tail[0]) * m[i];
  }

  uint32_t f[5];
  for (int i = 0; i < 5; ++i) {
    uint32_t x = lane[i];
    x ^= x >> 13;
    x *= m[i];
    x ^= x >> 15;
    f[i] = x;
  }
  return WordKey{f[0] ^ f[1] ^ f[2] ^ f[3] ^ f[4], f[0] ^ f[1], f[0] ^ f[2], f[0] ^ f[3],
                 f[0] ^ f[4]};
}

WordKey hash_of(const void* bytes, int32_t length, uint32_t seed = kWordKeySeed) {
  WordKey key{};
  word_key_hash(bytes, length, seed, &key);
  return key;
}

bool same_key(const WordKey& a, const WordKey& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(WordKeyHash, AbcGivesTheKnownKeyAndImage) {
  const WordKey key = hash_of("abc", 3);
  EXPECT_EQ(key.w0, 0xb2e1fafau);
  EXPECT_EQ(key.w1, 0x8a3e4808u);
  EXPECT_EQ(key.w2, 0x64514bfbu);
  EXPECT_EQ(key.w3, 0xd85bb7d6u);
  EXPECT_EQ(key.w4, 0x3f6b7d76u);

  const std::array<unsigned char, 20> image = {0xfa, 0xfa, 0xe1, 0xb2, 0x08, 0x48, 0x3e,
                                               0x8a, 0xfb, 0x4b, 0x51, 0x64, 0xd6, 0xb7,
                                               0x5b, 0xd8, 0x76, 0x7d, 0x6b, 0x3f};
  std::array<unsigned char, 20> stored{};
  std::memcpy(stored.data(), &key, sizeof key);
  EXPECT_EQ(stored, image);
}

// Lengths 0..3 are tail only, 4 and 8 whole blocks, 5..7 a block and a tail;
// random bytes cover 0x80..0xff, which must enter unsigned.
TEST(WordKeyHash, MatchesByteWiseReferenceForShortAndLongerLengths) {
  std::mt19937 random(12345);
  std::vector<unsigned char> buffer(300);
  const uint32_t seeds[] = {kWordKeySeed, 0u, 0xffffffffu, 0x80000000u};
  for (int round = 0; round < 200; ++round) {
    for (auto& byte : buffer) byte = static_cast<unsigned char>(random());
    for (uint32_t seed : seeds) {
      for (int32_t length = 0; length <= 8; ++length) {
        ASSERT_TRUE(same_key(hash_of(buffer.data(), length, seed),
                             reference_key(buffer.data(), length, seed)))
            << "length " << length << " seed " << seed;
      }
      const int32_t length = static_cast<int32_t>(random() % 257);
      const int32_t start = static_cast<int32_t>(random() % 4);  // unaligned starts
      ASSERT_TRUE(same_key(hash_of(buffer.data() + start, length, seed),
                           reference_key(buffer.data() + start, length, seed)))
          << "length " << length;
    }
  }
}

TEST(WordKeyHash, HighBytesAreUnsigned) {
  // A signed byte would spread 0xff over bits 8..31 of the tail.
  const unsigned char high[] = {0xff, 0x80, 0xc3, 0xe9, 0xfe};
  for (int32_t length = 1; length <= 5; ++length) {
    EXPECT_TRUE(same_key(hash_of(high, length), reference_key(high, length, kWordKeySeed)))
        << "length " << length;
  }
}

TEST(WordKeyHash, EmptyWordDependsOnSeedAlone) {
  const WordKey a = hash_of("x", 0);
  const WordKey b = hash_of("y", 0);
  EXPECT_TRUE(same_key(a, b));
  EXPECT_TRUE(same_key(a, reference_key(nullptr, 0, kWordKeySeed)));
  EXPECT_FALSE(same_key(a, hash_of("x", 0, 1u)));
}

TEST(WordKeyHash, OnlyTheCountedBytesMatter) {
  const char* words[] = {"ab", "word", "words", "elephant", "relatively"};
  for (const char* word : words) {
    const auto length = static_cast<int32_t>(std::strlen(word));
    const WordKey alone = hash_of(word, length);
    for (const char* rest : {"", "x", "XYZW", "\xff\xff\xff"}) {
      std::string longer = std::string(word) + rest + "tail";
      EXPECT_TRUE(same_key(hash_of(longer.data(), length), alone)) << word << "+" << rest;
    }
  }
  // Case is not folded: "Word" and "word" are different inputs.
  EXPECT_FALSE(same_key(hash_of("Word", 4), hash_of("word", 4)));
}

// A word that ends on the last byte of a readable page, followed by a page
// that may not be touched: any read past the counted bytes faults.
TEST(WordKeyHash, ReadsNothingPastTheWord) {
  const long page = sysconf(_SC_PAGESIZE);
  void* area = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(area, MAP_FAILED);
  auto* bytes = static_cast<unsigned char*>(area);
  ASSERT_EQ(mprotect(bytes + page, page, PROT_NONE), 0);
  for (long i = 0; i < page; ++i) bytes[i] = static_cast<unsigned char>(i * 37 + 11);

  for (int32_t length = 0; length <= 11; ++length) {
    const unsigned char* word = bytes + page - length;
    EXPECT_TRUE(same_key(hash_of(word, length), reference_key(word, length, kWordKeySeed)))
        << "length " << length;
  }
  munmap(area, 2 * page);
}

TEST(CompareWordKeys, OrdersWordByWordUnsigned) {
  struct Case {
    WordKey a;
    WordKey b;
    int expected;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, 0},
      {{0x80000000u, 0, 0, 0, 0}, {0x7fffffffu, 0, 0, 0, 0}, 1},
      {{0, 0, 0, 0, 0}, {0xffffffffu, 0, 0, 0, 0}, -1},
      {{7, 7, 7, 7, 0x80000000u}, {7, 7, 7, 7, 1}, 1},      // w4 decides
      {{7, 7, 7, 7, 1}, {7, 7, 7, 7, 2}, -1},
      {{1, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu}, {2, 0, 0, 0, 0}, -1},
      {{5, 0, 9, 0, 0}, {5, 0, 8, 0xffffffffu, 0xffffffffu}, 1},
      // Byte-wise the image of 0x100 sorts before that of 0x01; as words it is after.
      {{0x100, 0, 0, 0, 0}, {0x01, 0, 0, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compare_word_keys(&c.a, &c.b), c.expected)
        << c.a.w0 << "," << c.a.w4 << " vs " << c.b.w0 << "," << c.b.w4;
    EXPECT_EQ(compare_word_keys(&c.b, &c.a), -c.expected);
    EXPECT_EQ(compare_word_keys(&c.a, &c.a), 0);
  }
}

TEST(CompareWordKeys, ResultIsExactlyMinusOneZeroOrOneForHashedKeys) {
  std::mt19937 random(7);
  std::vector<WordKey> keys;
  for (int i = 0; i < 200; ++i) {
    const uint32_t value = random();
    keys.push_back(hash_of(&value, 4));
  }
  for (const WordKey& a : keys) {
    for (const WordKey& b : keys) {
      const int r = compare_word_keys(&a, &b);
      ASSERT_TRUE(r == -1 || r == 0 || r == 1);
      ASSERT_EQ(compare_word_keys(&b, &a), -r);
      ASSERT_EQ(r == 0, same_key(a, b));
    }
  }
}

TEST(CompareWordKeys, ReadsUnalignedKeys) {
  const WordKey a{0x11, 0x22, 0x33, 0x44, 0x55};
  const WordKey b{0x11, 0x22, 0x33, 0x44, 0x56};
  alignas(8) unsigned char page[64] = {};
  std::memcpy(page + 1, &a, sizeof a);
  std::memcpy(page + 23, &b, sizeof b);
  EXPECT_EQ(compare_word_keys(page + 1, page + 23), -1);
  EXPECT_EQ(compare_word_keys(page + 23, page + 1), 1);
}

}  // namespace
}  // namespace vocabulor

/*
 * Tests word_key_hash against keys worked out in advance for each way a length splits into whole
 * blocks and a tail, plus one known key with the five words' in-memory image. Further tests check
 * that only the counted bytes are read, that each byte and the length change the key, and that
 * where the bytes lie in memory does not change it. The last tests check that compare_word_keys
 * orders keys word by word as unsigned values, w0 first, returns only -1, 0 or 1, and reads keys
 * at any alignment.
 */
#include "key/word_key.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/testing/test_host.h"

namespace vocabulor {
namespace {

// Wraps the out-parameter in a return value, using kWordKeySeed unless a seed is given.
WordKey hash_of(const void* bytes, int32_t length, uint32_t seed = kWordKeySeed) {
  WordKey key{};
  word_key_hash(bytes, length, seed, &key);
  return key;
}

// Compares the whole struct byte for byte, so all five words must match.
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

  // Each word's bytes with the low byte first (0xb2e1fafa is stored as fa fa e1 b2), which is how
  // memcpy lays them out on a little-endian host.
  const std::array<unsigned char, 20> image = {0xfa, 0xfa, 0xe1, 0xb2, 0x08, 0x48, 0x3e,
                                               0x8a, 0xfb, 0x4b, 0x51, 0x64, 0xd6, 0xb7,
                                               0x5b, 0xd8, 0x76, 0x7d, 0x6b, 0x3f};
  std::array<unsigned char, 20> stored{};
  std::memcpy(stored.data(), &key, sizeof key);
  EXPECT_EQ(stored, image);
}

struct WorkedValue {
  const char* text;
  uint32_t seed;
  WordKey key;
};

// Worked out apart from this code, step by step from the algorithm, one for
// each way a length splits into blocks and tail ("abc" above: a tail of 3):
// lengths 0 to 2 are tail only, 4 and 8 whole blocks, 5 and 10 blocks and a
// tail. Bytes 0x80..0xff enter as 128..255 in the tail
// and in a block alike.
const WorkedValue kWorkedValues[] = {
    {"", kWordKeySeed, {0x68377bc1u, 0xf435317cu, 0x11f7682eu, 0xc02ad2dbu, 0xf7b77fb1u}},
    {"a", kWordKeySeed, {0xdb027fe1u, 0xb1ae7bfau, 0xc604b012u, 0x603fbe05u, 0xbb63c41au}},
    {"ab", kWordKeySeed, {0x627923fbu, 0xb25f02cdu, 0xb05a5025u, 0xf611db73u, 0xa08ae120u}},
    {"word", kWordKeySeed, {0xd013c75fu, 0x369d7a57u, 0xbae10c8bu, 0x5dd8ab63u, 0x67b49912u}},
    {"words", kWordKeySeed, {0x0b06f960u, 0xe2a2cddbu, 0x6afc1c0eu, 0x878e696eu, 0xa3cf2349u}},
    {"elephant", kWordKeySeed, {0x7949224bu, 0xd0463a4bu, 0x05cafa13u, 0x4fa79d76u, 0x0a62b67du}},
    {"relatively", kWordKeySeed, {0xf15ae640u, 0x81b2f85cu, 0x692adb0au, 0x1865421fu, 0x0fd212f2u}},
    {"\xff", kWordKeySeed, {0xabfdac2bu, 0x7e4c7b59u, 0x7c1d19dau, 0x9dc4c197u, 0xebb5b0edu}},
    {"caf\xe9", kWordKeySeed, {0xdcc7b445u, 0x2fc5aeb6u, 0x0a5baea0u, 0xf8eeaeb3u, 0xc7464428u}},
    {"\xe9t\xe9", kWordKeySeed, {0x7b11fed1u, 0xc2d492adu, 0xfa5257c9u, 0x6c3338feu, 0xadafe977u}},
    {"abc", 0u, {0x65869402u, 0x2229a984u, 0x775197dfu, 0x14e92a9fu, 0x3740fc5du}},
    {"", 0u, {0x1115f717u, 0x3265223fu, 0x2a50bb89u, 0xdc08efbfu, 0xd528811eu}},
};

class WordKeyWorkedValue : public ::testing::TestWithParam<WorkedValue> {};

TEST_P(WordKeyWorkedValue, HashGivesTheWorkedKey) {
  const WorkedValue& c = GetParam();
  const WordKey key = hash_of(c.text, static_cast<int32_t>(std::strlen(c.text)), c.seed);
  EXPECT_TRUE(same_key(key, c.key)) << std::hex << key.w0 << " " << key.w1 << " " << key.w2 << " "
                                    << key.w3 << " " << key.w4;
}

// Several entries share a length (two of length 0, 1, 3 and 4), so the table index is added to
// keep the case names unique.
INSTANTIATE_TEST_SUITE_P(Table, WordKeyWorkedValue, ::testing::ValuesIn(kWorkedValues),
                         [](const ::testing::TestParamInfo<WorkedValue>& param) {
                           std::string name = "Length" + std::to_string(std::strlen(param.param.text)) +
                                              "At" + std::to_string(param.index);
                           return name;
                         });

TEST(WordKeyHash, EmptyWordDependsOnSeedAlone) {
  // With length 0, no bytes are read: different pointers, and even nullptr, give the same key, and
  // only the seed changes it.
  const WordKey a = hash_of("x", 0);
  const WordKey b = hash_of("y", 0);
  EXPECT_TRUE(same_key(a, b));
  EXPECT_TRUE(same_key(a, hash_of(nullptr, 0)));
  EXPECT_FALSE(same_key(a, hash_of("x", 0, 1u)));
}

// Every byte of a word and its length count: changing any one byte, or
// taking one byte more or less, gives another key.
TEST(WordKeyHash, EveryByteAndTheLengthChangeTheKey) {
  std::mt19937 random(12345);
  for (int32_t length = 1; length <= 12; ++length) {
    // One extra byte is allocated so that hashing length + 1 bytes stays inside the vector.
    std::vector<unsigned char> word(static_cast<size_t>(length) + 1);
    for (auto& byte : word) byte = static_cast<unsigned char>(random());
    const WordKey key = hash_of(word.data(), length);
    EXPECT_FALSE(same_key(key, hash_of(word.data(), length - 1))) << "length " << length;
    EXPECT_FALSE(same_key(key, hash_of(word.data(), length + 1))) << "length " << length;
    for (int32_t at = 0; at < length; ++at) {
      // Flipping 0x01 and 0x80 changes the lowest and highest bit of each byte in turn.
      for (unsigned char flip : {0x01, 0x80}) {
        std::vector<unsigned char> other = word;
        other[static_cast<size_t>(at)] ^= flip;
        EXPECT_FALSE(same_key(key, hash_of(other.data(), length)))
            << "length " << length << " byte " << at << " flip " << int{flip};
      }
    }
  }
}

// The same bytes give the same key wherever they lie in memory.
TEST(WordKeyHash, UnalignedWordsGiveTheSameKey) {
  std::mt19937 random(99);
  // Lengths go up to 299 and starts up to 7, so every copy fits in the 308 bytes.
  alignas(16) unsigned char buffer[300 + 8];
  for (int round = 0; round < 50; ++round) {
    const auto length = static_cast<int32_t>(random() % 300);
    std::vector<unsigned char> word(static_cast<size_t>(length));
    for (auto& byte : word) byte = static_cast<unsigned char>(random());
    const WordKey aligned = hash_of(word.data(), length);
    for (int start = 1; start < 8; ++start) {
      std::memcpy(buffer + start, word.data(), word.size());
      ASSERT_TRUE(same_key(hash_of(buffer + start, length), aligned))
          << "length " << length << " start " << start;
    }
  }
}

TEST(WordKeyHash, OnlyTheCountedBytesMatter) {
  const char* words[] = {"ab", "word", "words", "elephant", "relatively"};
  for (const char* word : words) {
    const auto length = static_cast<int32_t>(std::strlen(word));
    const WordKey alone = hash_of(word, length);
    for (const char* rest : {"", "x", "XYZW", "\xff\xff\xff"}) {
      // Bytes past the counted length differ from one case to the next but must not change the
      // key.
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
  testing::GuardedPages area;
  ASSERT_TRUE(area.valid());
  const auto page = static_cast<long>(area.page_size());
  unsigned char* bytes = area.base();
  // The fill pattern gives varied byte values right up to the end of the readable page.
  for (long i = 0; i < page; ++i) bytes[i] = static_cast<unsigned char>(i * 37 + 11);

  for (int32_t length = 0; length <= 11; ++length) {
    // The word always ends on the page's last readable byte; with length 0, word points just past
    // it and nothing may be read.
    const unsigned char* word = bytes + page - length;
    const std::vector<unsigned char> copy(word, word + length);
    // The copy lies in ordinary memory, so matching keys show that the guarded read returns the
    // same result.
    EXPECT_TRUE(same_key(hash_of(word, length), hash_of(copy.data(), length))) << "length " << length;
  }
}

TEST(CompareWordKeys, OrdersWordByWordUnsigned) {
  struct Case {
    WordKey a;
    WordKey b;
    int expected;
  };
  // Cases cover the unsigned comparison (0x80000000 above 0x7fffffff), w0 deciding before later
  // words, and w4 deciding when w0 to w3 are equal.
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
    // Swapping the arguments must negate the result, and a key compared with itself must give 0.
    EXPECT_EQ(compare_word_keys(&c.b, &c.a), -c.expected);
    EXPECT_EQ(compare_word_keys(&c.a, &c.a), 0);
  }
}

TEST(CompareWordKeys, ResultIsExactlyMinusOneZeroOrOneForHashedKeys) {
  std::mt19937 random(7);
  std::vector<WordKey> keys;
  for (int i = 0; i < 200; ++i) {
    const uint32_t value = random();
    // Hashing random 4-byte values gives keys spread over the whole range.
    keys.push_back(hash_of(&value, 4));
  }
  for (const WordKey& a : keys) {
    for (const WordKey& b : keys) {
      const int r = compare_word_keys(&a, &b);
      ASSERT_TRUE(r == -1 || r == 0 || r == 1);
      ASSERT_EQ(compare_word_keys(&b, &a), -r);
      // The comparison must give 0 exactly when the two keys are identical byte for byte.
      ASSERT_EQ(r == 0, same_key(a, b));
    }
  }
}

TEST(CompareWordKeys, ReadsUnalignedKeys) {
  const WordKey a{0x11, 0x22, 0x33, 0x44, 0x55};
  const WordKey b{0x11, 0x22, 0x33, 0x44, 0x56};
  alignas(8) unsigned char page[64] = {};
  std::memcpy(page + 1, &a, sizeof a);
  // Offsets 1 and 23 leave both keys unaligned; the keys differ only in w4.
  std::memcpy(page + 23, &b, sizeof b);
  EXPECT_EQ(compare_word_keys(page + 1, page + 23), -1);
  EXPECT_EQ(compare_word_keys(page + 23, page + 1), 1);
}

}  // namespace
}  // namespace vocabulor

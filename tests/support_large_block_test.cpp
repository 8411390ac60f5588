#include <gtest/gtest.h>

#include <cstdint>

#include "support/large_block.h"

namespace vocabulor {
namespace {

// What touching stretches of a block keeps in memory: whole pages, each
// counted once, never more than the block and never less than the bytes.
TEST(LargeBlockTest, ResidentBytesCountEachPageOnceWithinTheBlock) {
  constexpr uint64_t kSize = (uint64_t{5} << 20) + 12345;
  LargeBlock block;
  ASSERT_TRUE(block.allocate(kSize));
  const uint64_t one_byte = block.resident_bytes({{0, 1}});
  EXPECT_GE(one_byte, 4096u);
  struct Case {
    const char* name;
    uint64_t got;
    uint64_t at_least;
    uint64_t at_most;
  } cases[] = {
      {"nothing", block.resident_bytes({{100, 0}}), 0, 0},
      {"two bytes of one page", block.resident_bytes({{0, 1}, {1, 1}}), one_byte, one_byte},
      {"overlapping stretches", block.resident_bytes({{0, 3000}, {2000, 3000}}), 5000, 2 * one_byte},
      {"the whole block", block.resident_bytes({{0, kSize}}), kSize, kSize + 4095},
      {"its last byte", block.resident_bytes({{kSize - 1, 1}}), 1, (uint64_t{2} << 20)},
      {"stretches far apart", block.resident_bytes({{0, 1}, {4u << 20, 1}}), 2 * 4096, 2 * one_byte},
  };
  for (const Case& c : cases) {
    EXPECT_GE(c.got, c.at_least) << c.name;
    EXPECT_LE(c.got, c.at_most) << c.name;
  }
}

}  // namespace
}  // namespace vocabulor

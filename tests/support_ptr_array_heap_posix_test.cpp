// The pointer array gives its items back to the heap exactly when it owns
// them. The heap's count comes from the C library (glibc) or the sanitizer
// runtime, so this runs on POSIX only.

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/ptr_array.h"

namespace vocabulor {
namespace {

// Heap bytes handed out and not yet taken back: the sanitizer runtime's
// count when it provides malloc, else the C library's.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

size_t live_heap_bytes() {
  if (__sanitizer_get_current_allocated_bytes != nullptr) return __sanitizer_get_current_allocated_bytes();
  return mallinfo2().uordblks;
}

struct ReleaseCase {
  const char* name;
  bool owns_items;
  bool delete_all;
  bool released;  // the items are given back to the heap
};

class ItemRelease : public ::testing::TestWithParam<ReleaseCase> {};

// Items too large for the allocator's per-thread caches, so that a release
// shows in the heap's count at once.
TEST_P(ItemRelease, ItemsGoBackToTheHeapExactlyWhenTheArrayReleasesThem) {
  const ReleaseCase& c = GetParam();
  constexpr size_t kItemSize = 4096;
  constexpr size_t kItems = 40;
  std::vector<void*> items;
  items.reserve(kItems);
  const size_t before = live_heap_bytes();
  size_t with_items = 0;
  {
    PtrArray array;
    array.set_grow_by(32);
    array.owns_items = c.owns_items;
    for (size_t i = 0; i < kItems; ++i) {
      items.push_back(std::malloc(kItemSize));
      ASSERT_GE(array.add(items.back()), 0);
    }
    with_items = live_heap_bytes();
    if (c.delete_all) {
      EXPECT_TRUE(array.delete_all());
      EXPECT_EQ(array.get_count(), 0u);
      EXPECT_EQ(array.get_capacity(), 0u);
    }
  }
  const size_t after = live_heap_bytes();
  ASSERT_GE(with_items, before + kItems * kItemSize) << "the count sees the items";
  if (c.released) {
    EXPECT_LE(after + kItems * kItemSize, with_items);
  } else {
    EXPECT_GE(after, before + kItems * kItemSize);
    for (void* item : items) std::free(item);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ItemRelease,
                         ::testing::Values(ReleaseCase{"DeleteAll", false, true, true},
                                           ReleaseCase{"OwningArrayDestroyed", true, false, true},
                                           ReleaseCase{"BorrowingArrayDestroyed", false, false, false}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace vocabulor

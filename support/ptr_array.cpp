/*
 * Implements the pointer array, keeping items packed in slots 0 to count-1. insert_at and
 * remove_at shift slots with memmove, growing a full block by one grow-by step or giving back one
 * step of slack through set_capacity. set_capacity is the only place a new block is made, through
 * the overridable allocate_slots. load, save and serialize move only the nine-byte settings
 * record, never the items.
 */
#include "support/ptr_array.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include "support/byte_order.h"
#include "support/file_helpers.h"

namespace vocabulor {

PtrArray::~PtrArray() {
  if (owns_items) delete_all();
  std::free(items_);
  items_ = nullptr;
}

void** PtrArray::allocate_slots(uint32_t n) {
  // The count is widened to size_t before the multiply, so the byte size is not computed in 32
  // bits.
  return static_cast<void**>(std::malloc(static_cast<size_t>(n) * sizeof(void*)));
}

bool PtrArray::set_capacity(uint32_t n) {
  assert(n >= count_);
  if (n == capacity_) return true;
  void** block = nullptr;
  if (n != 0) {
    block = allocate_slots(n);
    if (block == nullptr) return false;
    // Copies min(n, capacity) slots, which holds every live item since n is at least the count;
    // shrinking capacity 8 to 5 with 3 items copies 5 slots, 2 of them unused.
    uint32_t kept = n < capacity_ ? n : capacity_;
    if (kept != 0) std::memcpy(block, items_, static_cast<size_t>(kept) * sizeof(void*));
  }
  // With n 0 the block is freed and items_ left null, which only an empty array allows.
  std::free(items_);
  items_ = block;
  capacity_ = n;
  return true;
}

bool PtrArray::insert_at(uint32_t position, void* item) {
  if (position > count_) return false;
  if (count_ == capacity_) {
    if (grow_by_ == 0) return false;
    // Summed in 64 bits, so a step past UINT32_MAX is refused instead of wrapping around.
    uint64_t grown = static_cast<uint64_t>(capacity_) + grow_by_;
    if (grown > UINT32_MAX || !set_capacity(static_cast<uint32_t>(grown))) return false;
  }
  if (position < count_) {
    std::memmove(items_ + position + 1, items_ + position,
                 static_cast<size_t>(count_ - position) * sizeof(void*));
  }
  items_[position] = item;
  ++count_;
  return true;
}

int32_t PtrArray::add(void* item) {
  if (!insert_at(count_, item)) return -1;
  return static_cast<int32_t>(count_ - 1);
}

bool PtrArray::remove_at(uint32_t position) {
  if (position >= count_) return false;
  --count_;
  std::memmove(items_ + position, items_ + position + 1,
               static_cast<size_t>(count_ - position) * sizeof(void*));
  // With grow by 4 and capacity 12, a removal leaving 7 items (below 8) shrinks the block to 8,
  // while 8 items keep 12; capacity above grow by keeps capacity minus grow by from going below
  // zero.
  if (grow_by_ != 0 && capacity_ > grow_by_ && count_ < capacity_ - grow_by_) {
    return set_capacity(capacity_ - grow_by_);
  }
  return true;
}

bool PtrArray::delete_all() {
  // Items are released with free, so they must come from malloc.
  for (uint32_t i = count_; i-- > 0;) {
    std::free(items_[i]);
    items_[i] = nullptr;
  }
  count_ = 0;
  // With grow by 0 the fixed block and its capacity stay.
  if (grow_by_ != 0) set_capacity(0);
  return true;
}

int32_t PtrArray::index_of(const void* item) const {
  for (uint32_t i = 0; i < count_; ++i) {
    if (items_[i] == item) return static_cast<int32_t>(i);
  }
  return -1;
}

void* PtrArray::find_if(const void* context, int32_t* index_out, PtrMatch match) const {
  // Without default_match, even an explicit match is not used.
  if (default_match == nullptr) return nullptr;
  PtrMatch compare = match != nullptr ? match : default_match;
  for (uint32_t i = 0; i < count_; ++i) {
    // Both arguments are passed by address, matching the pointer-to-pointer shape of PtrMatch.
    if (compare(&items_[i], &context) == 0) {
      if (index_out != nullptr) *index_out = static_cast<int32_t>(i);
      return items_[i];
    }
  }
  if (index_out != nullptr) *index_out = -1;
  return nullptr;
}

void PtrArray::no_op() {}

bool PtrArray::load() {
  if (file == kInvalidFile) return false;
  uint8_t field[4];
  if (!read_exact(file, field, 4).ok()) return false;
  uint32_t stored_capacity = load_le32(field);
  // A stored 0 leaves the block as it is.
  if (stored_capacity != 0) {
    // set_capacity needs a size not below the count, so such a record is refused before any
    // resize.
    if (stored_capacity < count_ || !set_capacity(stored_capacity)) return false;
  }
  if (!read_exact(file, field, 4).ok()) return false;
  grow_by_ = load_le32(field);
  uint8_t owns = 0;
  if (!read_exact(file, &owns, 1).ok()) return false;
  owns_items = owns != 0;
  return true;
}

bool PtrArray::save() {
  if (file == kInvalidFile) return false;
  uint8_t field[4];
  store_le32(field, capacity_);
  if (!write_exact(file, field, 4).ok()) return false;
  store_le32(field, grow_by_);
  if (!write_exact(file, field, 4).ok()) return false;
  const uint8_t owns = owns_items ? 1 : 0;
  return write_exact(file, &owns, 1).ok();
}

void PtrArray::serialize() {
  assert(stream != nullptr);
  uint8_t field[4];
  store_le32(field, capacity_);
  stream->write(field, 4);
  store_le32(field, grow_by_);
  stream->write(field, 4);
  const uint8_t owns = owns_items ? 1 : 0;
  stream->write(&owns, 1);
}

}  // namespace vocabulor

#pragma once

// A growable array of untyped pointers. The block grows by `grow by` slots
// when an insert finds it full and shrinks by one step when a removal leaves
// more than a step of slack; grow by 0 fixes the size. Items are opaque: the
// array stores, moves and compares them, and releases them with free() only
// in delete_all or, when owns_items is set, in its destructor.
//
// Settings record read by load and written by save and serialize
// (little-endian, no header, no items):
//   offset  size  field
//        0     4  capacity
//        4     4  grow by
//        8     1  owns items, 0 or 1

#include <cstdint>

#include "support/byte_writer.h"
#include "support/platform_files.h"

namespace vocabulor {

// Compares the item in `slot` with the context value: 0 when it matches,
// anything else when it does not.
using PtrMatch = int (*)(void* const* slot, const void* const* context);

class PtrArray {
 public:
  inline static constexpr uint32_t kRecordSize = 9;

  // Users set these directly; the array has no setters for them.
  bool owns_items = false;
  FileHandle file = kInvalidFile;    // for load and save
  ByteWriter* stream = nullptr;      // for serialize
  PtrMatch default_match = nullptr;  // for find_if

  PtrArray() = default;
  // Releases every item when owns_items is set, then the block.
  virtual ~PtrArray();
  PtrArray(const PtrArray&) = delete;
  PtrArray& operator=(const PtrArray&) = delete;

  // Reads the settings record at the file's current position: a stored
  // capacity other than 0 resizes the block. False when no file is set, a
  // read is short, the stored capacity is below the count or its block
  // cannot be allocated (the old block is kept); fields read before a
  // failure stay changed.
  virtual bool load();
  // Writes the settings record at the file's current position. False when
  // no file is set or a write is short.
  virtual bool save();
  // Does nothing; kept as a slot for subclasses.
  virtual void no_op();
  // Writes the settings record to `stream`, which must be set.
  virtual void serialize();
  // Index of the first slot holding `item`, or -1.
  virtual int32_t index_of(const void* item) const;
  // Appends `item`; its index, or -1 when the block is full and cannot grow.
  virtual int32_t add(void* item);
  // First item for which `match` (default_match when null) returns 0, its
  // index in *index_out when given (-1 when none matches). Null, with
  // *index_out untouched, when default_match is not set.
  virtual void* find_if(const void* context, int32_t* index_out = nullptr,
                        PtrMatch match = nullptr) const;

  // Resizes the block to n slots (n must not be below the count). False only
  // when the block cannot be allocated; the array is then unchanged.
  bool set_capacity(uint32_t n);
  void set_grow_by(uint32_t step) { grow_by_ = step; }
  uint32_t get_count() const { return count_; }
  uint32_t get_capacity() const { return capacity_; }
  uint32_t get_grow_by() const { return grow_by_; }
  // The item at index, or null when index >= count.
  void* get_at(uint32_t index) const { return index < count_ ? items_[index] : nullptr; }
  // Inserts at position 0..count (count appends), growing a full block.
  // False for a position above count or a full block that cannot grow.
  bool insert_at(uint32_t position, void* item);
  // Removes the slot (the item is not released) and shrinks slack. False for
  // a position >= count, or when the shrink failed after the removal.
  bool remove_at(uint32_t position);
  // Releases every item, empties the array and, unless grow by is 0, the
  // block. Always true.
  bool delete_all();

 protected:
  // A block of n slots from malloc (released with free), or null when none
  // can be had. Tests override it to make allocations fail.
  virtual void** allocate_slots(uint32_t n);

 private:
  void** items_ = nullptr;
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
  uint32_t grow_by_ = 1;
};

}  // namespace vocabulor

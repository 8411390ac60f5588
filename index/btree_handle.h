#pragma once

#include <cstdint>

#include "index/btree_index.h"
#include "index/index_config.h"
#include "index/index_error.h"
#include "index/key_run.h"

namespace vocabulor {

// The owner of the unique-word index: open or create it, insert keys, read
// and change the values stored with them, close it. Every operation works on
// the current index; with none it fails with NoCurrentIndex. A failure comes
// back as the Status the operation returns, with the system's cause where
// there is one and the index's kind of failure (index_error). A key already
// present is an answer, not a failure.
class BTreeHandle {
 public:
  BTreeHandle();
  // Releases the memory and file handle of any index still open, without
  // writing anything to its file (its root stays marked in use).
  virtual ~BTreeHandle();
  BTreeHandle(const BTreeHandle&) = delete;
  BTreeHandle& operator=(const BTreeHandle&) = delete;

  // --- open and close ---

  // Opens the named index, or creates it when it is missing or empty, and
  // makes it current. Fails with BadParameters or OutOfMemory (current
  // unchanged), or IoError, NotClosedCleanly or CannotCreate (no current index).
  [[nodiscard]] Status open_index(const IndexConfig& config);
  // Creates a new index in `file`, an open, empty file that the index takes
  // over (it is closed on a failure too), and makes it current; the config's
  // file name is not used. The index never reads or trusts what a file holds
  // here: a file that is not empty fails with CannotCreate (NotNew status)
  // and is left as it was. Other failures as for open_index.
  [[nodiscard]] Status create_index(const IndexConfig& config, FileHandle file);
  // Marks the root clean, writes every dirty page, closes the file and frees
  // the index; write failures are ignored (the file then stays marked in
  // use, and the next open finds it not closed cleanly). Leaves no current
  // index. Fails only with NoCurrentIndex.
  [[nodiscard]] Status close_index();

  // --- insertion and values ---

  // Inserts `key` with `value`. *inserted is true when the key is now stored,
  // false (and nothing changes) when it was already present and duplicates
  // are refused. Fails with NullKey, NoCurrentIndex or the I/O code.
  [[nodiscard]] Status insert_key(const void* key, uint32_t value, bool* inserted);

  // Adds `amount` to the value stored with `key`, stopping at 0xFFFFFFFF, and
  // to the separator equal to the key, if there is one, so that separators
  // keep the values of the entries they copy. *found is false (and nothing
  // changes) when the key is absent. Fails with NullKey, NoCurrentIndex or
  // the I/O code.
  [[nodiscard]] Status add_to_value(const void* key, uint32_t amount, bool* found);
  // The value stored with `key`; *found is false when the key is absent.
  // Fails with NullKey, NoCurrentIndex or the I/O code.
  [[nodiscard]] Status find_value(const void* key, uint32_t* value, bool* found);

  // --- runs of keys ---

  // Settles a run of distinct keys in ascending order, touching each leaf
  // once: one descent to the leaf of the next key, then every following key
  // below the leaf's upper bound merged into it in one pass (as many as fit).
  // Insert reports each key as new or present; Count also adds the run's
  // value to a present key's value, stopping at 0xFFFFFFFF, as add_to_value
  // does. A new key is stored with the run's value. *settled is the number of
  // keys, from the start of the run, settled in the index (in a cached page
  // or the file): all of them, or those before the failure returned. Only
  // for an index without duplicates (else BadParameters). Fails with
  // NoCurrentIndex or the I/O code.
  [[nodiscard]] Status merge_run(KeyRun& run, RunMode mode, uint32_t* settled);
  // Reads the value of each key of a run in ascending order, one descent per
  // leaf, and reports it as present. *found is the number of keys, from the
  // start, found before the first absent one or the failure returned.
  [[nodiscard]] Status find_run(KeyRun& run, uint32_t* found);

  // Bytes of the current index's page cache in use: its block less the
  // buffers of slots that never held a page; 0 with no index.
  uint64_t cache_memory_used() const;
  // The bytes of the page block that touching those buffers keeps in memory,
  // in the pages the system backs it with.
  uint64_t cache_memory_resident() const;

  uint32_t max_depth = 0;
  uint32_t pages_added = 0;
  uint32_t keys_inserted = 0;
  uint32_t page_reads = 0;
  uint32_t page_writes = 0;

 protected:
  // The operations below insert and lookup (page cache, redistribution, page
  // search) are for the index's own sources and its tests, which reach them
  // through IndexInternals (index/btree_internals.h).

  // --- page cache ---

  // The slot holding the page at the offset, read from the file if it is not
  // cached. Fails with IoError when the read fails or the bytes read cannot be
  // a page (the slot then stays invalid), or when a dirty victim cannot be
  // written back.
  [[nodiscard]] Status fetch_page(uint64_t offset, CacheSlot** slot);
  // A slot assigned to the offset, without reading it. The root slot for
  // offset 0. Fails with IoError when a dirty victim cannot be written back.
  [[nodiscard]] Status find_slot(uint64_t offset, CacheSlot** slot);
  // Marks the slot's page valid and changed (a null slot is ignored).
  void mark_dirty(CacheSlot* slot);
  // Writes the slot's page to its offset. Fails with IoError; dirty stays set.
  [[nodiscard]] Status write_page(CacheSlot* slot);
  // Writes the root, then every dirty ordinary slot from the most recently
  // used on; stops at the first failure.
  [[nodiscard]] Status flush_all();
  // Reserves the next page at the end of the file and gives its offset.
  // Fails with NoCurrentIndex, or with IoError (TooLarge status) when the
  // page would lie past the last one a page reference can name.
  [[nodiscard]] Status append_page(uint64_t* offset);
  // Entry count of the slot's page; 0 for a null slot.
  uint32_t page_entry_count(const CacheSlot* slot) const;

  // --- redistribution ---

  // Moves the whole root into the scratch area and empties the root; does
  // nothing without a current index.
  void spill_root();
  // Gathers the three children of `parent` around *position into slots[0..2]
  // and their entries (with the separators between them on internal levels)
  // into the scratch area. May move *position one entry to the left. Fails
  // when a fetch fails (IoError) or the parent cannot hold such a group.
  [[nodiscard]] Status gather_children(CacheSlot* parent, uint32_t* position, SlotArray* slots);
  // Spreads the scratch entries over the `held` pages in *slots and pages
  // appended after them, and writes the new separators into `parent` from
  // `position` on. Afterwards no page of the group is full. Fails with the
  // code of the failing step.
  [[nodiscard]] Status distribute_entries(CacheSlot* parent, uint32_t position, uint32_t held, SlotArray* slots);

  // --- search ---

  // Binary search of one page. 0: the entry at *position is equal (the first
  // equal one when duplicates are allowed); -1: the key goes at *position;
  // +1: the key goes right after *position. An empty page gives -1 at 0;
  // with no current index, 0 at 0.
  int search_page(const CacheSlot* slot, const void* key, uint32_t* position);
  // The first entry of the slot's page, from `from` on, not below the key,
  // for a page of distinct keys; *equal when it holds the key.
  uint32_t search_from(const CacheSlot* slot, const void* key, uint32_t from, bool* equal) const;

  BTreeIndex* current = nullptr;
  BTreeIndex open_list;  // sentinel of the circular list of open indexes

 private:
  // A failure of kind `code` with the index's own cause.
  [[nodiscard]] static Status fail(IndexError code);
  // A failure of kind `code` with the cause the system gave.
  [[nodiscard]] static Status fail(IndexError code, const Status& cause) { return index_failure(code, cause); }
  // A call's pointer argument was null: a fault of the caller, of no kind.
  [[nodiscard]] static Status missing_argument();
  void link_index(BTreeIndex* index);
  static void unlink_index(BTreeIndex* index);
  [[nodiscard]] Status open_existing(BTreeIndex* index);
  [[nodiscard]] Status new_index_record(const IndexConfig& config, BTreeIndex** record);
  [[nodiscard]] Status start(BTreeIndex* index);
  // fetch_page for an offset read from a page (a child or a leaf link): an
  // offset that cannot name an ordinary page fails with IoError.
  [[nodiscard]] Status fetch_linked_page(uint64_t offset, CacheSlot** slot);
  [[nodiscard]] Status append_group_page(uint32_t j, bool leaf, SlotArray* slots);
  void fill_group(CacheSlot* parent, uint32_t position, uint32_t pages, const uint32_t* taken,
                  const SlotArray& slots);
  // Where a descent for an insert ended: the leaf, which has room for one
  // more entry, and the separators met that bound the leaf's keys.
  struct Descent {
    struct Separator {
      bool recorded = false;
      uint64_t page_offset = 0;
      uint32_t entry = 0;
    };
    CacheSlot* leaf = nullptr;
    // The separator whose right-hand subtree the descent entered last: the
    // leaf's lower bound, equal to its first key in an index without
    // duplicates.
    Separator lower;
    bool first_child_step = false;  // taken since `lower` was recorded
    // The caller's key-sized buffer for the leaf's upper bound, or null.
    uint8_t* upper = nullptr;
    bool has_upper = false;
  };
  // Walks from the root to the leaf for `key`, relieving full pages on the
  // way down.
  [[nodiscard]] Status descend_for_insert(const void* key, Descent* descent);
  struct LeafMerge;
  [[nodiscard]] Status merge_into_leaf(KeyRun& run, RunMode mode, const Descent& descent, LeafMerge* merge);
  [[nodiscard]] Status refresh_lower_separator(const Descent& descent);
  struct KeyPlace;
  // Walks from the root to the leaf where `key` is or would be, changing
  // nothing, and notes the separator equal to the key on the way.
  [[nodiscard]] Status locate_key(const void* key, KeyPlace* place);
  [[nodiscard]] Status descend_one(CacheSlot** page, const void* key, SlotArray* slots, uint32_t* position,
                   int* result);
};

}  // namespace vocabulor

#pragma once

// Words of the pass that wait for the index, in source order, each distinct
// word once with the number of its occurrences in the batch. Their keys are
// offered to the index in ascending key order as one run, so that a batch
// visits each leaf of the index once, from one end to the other, and merges
// all its keys for that leaf at once, instead of jumping between the pages
// at random for every word. The first
// occurrence of each key still reaches the index, and the words it takes as
// new are written in source order: the output is the same as word by word.

#include <cstdint>

#include "engine/pass/known_keys.h"
#include "index/btree_handle.h"
#include "key/word_key.h"
#include "support/large_block.h"

namespace vocabulor {

class WordBatch {
 public:
  // Room for the text of a word, on average; a batch of long words fills up
  // before its count does.
  static constexpr uint32_t kTextBytesPerWord = 12;

  // Bytes reserved for `capacity` words.
  static uint64_t memory_for(uint32_t capacity);
  // The most words whose memory fits in `bytes` (0 when none does).
  static uint32_t capacity_within(uint64_t bytes);

  WordBatch() = default;
  WordBatch(const WordBatch&) = delete;
  WordBatch& operator=(const WordBatch&) = delete;

  // Reserves room for `capacity` words (at least 1); false without memory.
  bool reserve(uint32_t capacity);
  // Gives the reserved memory back; the batch holds nothing until the next
  // reserve.
  void release();
  // The number of distinct words held, and the most it may hold.
  uint32_t size() const { return count_; }
  uint32_t capacity() const { return capacity_; }
  // Bytes of the reserved memory that the batches so far keep in memory:
  // each table up to the largest batch, and the most text one held, in the
  // pages the system backs them with.
  uint64_t memory_resident() const;
  // Counts one more occurrence of the word with `key`, adding the word when
  // the batch does not hold it yet. False (and nothing changes) when a new
  // word does not fit; an empty batch takes any word.
  bool add(const WordKey& key, const char* text, uint32_t length);
  // add() for `occurrences` of the word at once (a merged list's count);
  // a word's count stops at 4294967295.
  bool add_occurrences(const WordKey& key, const char* text, uint32_t length, uint32_t occurrences);
  // Asks the processor to fetch the lookup slot where add() starts for `key`.
  void prefetch(const WordKey& key) const {
    if (slot_count_ != 0) __builtin_prefetch(slots_ + slot_place(key));
  }
  // add() for `occurrences` of a word the caller knows the batch does not
  // hold (the words read back from a counting run's spool are distinct): no
  // lookup, and the lookup table is not kept for it.
  bool add_distinct(const WordKey& key, const char* text, uint32_t length, uint32_t occurrences = 1);

  // Offers each distinct key of the batch to the index in key order (the
  // caller has left out the keys known before), remembers them and marks the
  // words the index takes as new. *settled is the number of words, from the
  // first in source order, whose mark is final: all of them, or, when an
  // insert fails (the failure returned), those before the first word whose
  // key was not settled. The words up to there are thus exactly what a
  // word-by-word pass would have found.
  [[nodiscard]] Status settle(BTreeHandle& index, KnownKeys& known_keys, uint32_t* settled);

  // Counting: offers each distinct key of the batch to the index in key
  // order, adding the number of its occurrences in the batch to the value
  // stored with it, or inserting it with that number when it is new (its
  // first occurrence is then marked new). Every occurrence of a counting
  // pass joins the batch, known or not. Fails when the index failed.
  [[nodiscard]] Status settle_counts(BTreeHandle& index, KnownKeys& known_keys);
  // Reads, in key order, the value the index holds for each word of the
  // batch into count(i). Fails when the index failed or lacks a key.
  [[nodiscard]] Status find_counts(BTreeHandle& index);

  // The key of the word at `i` in source order, until settle or
  // settle_counts sorts the keys.
  const WordKey& key(uint32_t i) const { return items_[i].key; }
  // The word at `i` in source order, after settle.
  bool is_new(uint32_t i) const { return lines_[i].is_new != 0; }
  // Occurrences in the batch; after find_counts, the index's count.
  uint32_t count(uint32_t i) const { return lines_[i].count; }
  const char* text(uint32_t i) const { return text_ + lines_[i].text_at; }
  uint32_t length(uint32_t i) const { return lines_[i].length; }

  // Empties the batch, keeping its memory. Each batch may hold twice as many
  // words as the one before, up to the capacity: the first batches confirm a
  // text's frequent words, which then no longer wait in a batch, so a source
  // with a small vocabulary touches little of the memory reserved.
  void clear();

 private:
  struct Item {
    WordKey key;
    uint32_t sequence;  // the word's place in the batch, in source order
  };
  struct Line {
    uint32_t text_at;
    uint32_t count;  // occurrences; after find_counts, the index's count
    uint16_t length;
    uint8_t is_new;
  };
  // The lookup table from a key to its item, twice as many slots as the
  // batch may hold words; valid until sorted. A slot keeps a second word of
  // the key, so a probe reads the item only when that word matches.
  struct Slot {
    uint32_t item;  // 0: empty; else the item's place + 1
    uint32_t tag;   // the key's w2
  };

  bool text_fits(uint32_t length) const { return text_capacity_ - text_used_ >= length; }
  // Where the probe for `key` starts (w1 spreads evenly: keys are hashes).
  uint32_t slot_place(const WordKey& key) const {
    return static_cast<uint32_t>((uint64_t{key.w1} * slot_count_) >> 32);
  }
  // Appends a word that fits; returns its place.
  uint32_t append(const WordKey& key, const char* text, uint32_t length);
  // The slot of the lookup table that holds `key`, or the empty one where it
  // would go (linear probing from a place taken from the key's bits).
  Slot* slot_for(const WordKey& key) const;
  void empty_lookup();
  class Run;
  // Sorts the items by key; the lookup table is stale afterwards.
  void sort_items();
  // Sorts `count` items whose keys agree on w0's bits above `shift` + 8.
  static void sort_by_key(Item* items, uint32_t count, uint32_t shift);
  // The first word in source order among the items from `from` on.
  uint32_t first_unsettled(uint32_t from) const;

  LargeBlock memory_;
  Item* items_ = nullptr;
  Line* lines_ = nullptr;
  Slot* slots_ = nullptr;  // the lookup table
  uint32_t slot_count_ = 0;
  char* text_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t limit_ = 0;  // words the current batch may hold
  uint32_t count_ = 0;
  uint64_t text_capacity_ = 0;
  uint64_t text_used_ = 0;
  // The most words and text of a batch before the current one.
  uint32_t count_peak_ = 0;
  uint64_t text_peak_ = 0;
};

}  // namespace vocabulor

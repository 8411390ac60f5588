#pragma once

// Words of the pass that wait for the index, in source order. Their keys are
// offered to the index in key order, so that a batch walks the index pages
// once, from one end to the other, instead of jumping between them at random
// for every word; successive batches walk in opposite directions, so that the
// pages last used by one are the first the next one needs. The first
// occurrence of each key still reaches the index, and the words it takes as
// new are written in source order: the output is the same as word by word.

#include <cstdint>

#include "app/known_keys.h"
#include "index/btree_handle.h"
#include "index/word_key.h"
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
  // True when a word of `length` bytes does not fit beside those held.
  bool full(uint32_t length) const {
    return count_ == limit_ || text_capacity_ - text_used_ < length;
  }
  uint32_t size() const { return count_; }
  // Adds a word (which must fit) with its key.
  void add(const WordKey& key, const char* text, uint32_t length);

  // Offers each distinct key of the batch to the index in key order (the
  // caller has left out the keys known before), remembers them and marks the words the index takes as new. Returns the
  // number of words, from the first in source order, whose mark is final: all
  // of them, or, when an insert fails for another reason than a present key,
  // those before the first word whose key was not settled. The words up to
  // there are thus exactly what a word-by-word pass would have found.
  uint32_t settle(BTreeHandle& index, KnownKeys& known_keys);

  // Counting: offers each distinct key of the batch to the index in key
  // order, adding the number of its occurrences in the batch to the value
  // stored with it, or inserting it with that number when it is new (its
  // first occurrence is then marked new). Every word of a counting batch
  // joins it, known or not. False when the index failed.
  bool settle_counts(BTreeHandle& index, KnownKeys& known_keys);
  // Reads, in key order, the value the index holds for each word of the
  // batch into count(i). False when the index failed or lacks a key.
  bool find_counts(BTreeHandle& index);

  // The word at `i` in source order, after settle.
  bool is_new(uint32_t i) const { return lines_[i].is_new != 0; }
  uint32_t count(uint32_t i) const { return lines_[i].count; }
  const char* text(uint32_t i) const { return text_ + lines_[i].text_at; }
  uint32_t length(uint32_t i) const { return lines_[i].length; }

  // Empties the batch, keeping its memory. Each batch may hold twice as many
  // words as the one before, up to the capacity: the first batches confirm a
  // text's frequent words, which then no longer wait in a batch, so a source
  // with a small vocabulary touches little of the memory reserved.
  void clear() {
    if (count_ == limit_) limit_ = limit_ > capacity_ / 2 ? capacity_ : limit_ * 2;
    count_ = 0;
    text_used_ = 0;
  }

 private:
  struct Item {
    WordKey key;
    uint32_t sequence;  // the word's place in the batch, in source order
  };
  struct Line {
    uint32_t text_at;
    uint32_t count;  // after find_counts
    uint16_t length;
    uint8_t is_new;
  };

  void sort_items();
  // The end of the run of items with the key of items_[from].
  uint32_t end_of_key(uint32_t from) const;
  // The first word in source order among the items from `from` on.
  uint32_t first_unsettled(uint32_t from) const;

  LargeBlock memory_;
  Item* items_ = nullptr;
  Line* lines_ = nullptr;
  char* text_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t limit_ = 0;  // words the current batch may hold
  uint32_t count_ = 0;
  uint64_t text_capacity_ = 0;
  uint64_t text_used_ = 0;
  bool descending_ = false;  // the direction of the next walk
};

}  // namespace vocabulor

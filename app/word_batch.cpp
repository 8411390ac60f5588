/*
 * Holds a batch of words in one raw block with four regions. Items (key plus source position) get
 * sorted. Lines (text offset, count, length, new mark) stay in source order. Slots form an
 * open-addressed lookup table, and the text bytes come last. add merges repeated keys through the
 * lookup, add_distinct skips it, and both store through append. settle, settle_counts and
 * find_counts each sort the items, flipping direction every call, then walk runs of equal keys
 * against the index and record results in the lines by sequence. reserve must come before any add.
 */
#include "app/word_batch.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "scan/word_scanner.h"

namespace vocabulor {
namespace {

static_assert(std::is_trivially_copyable_v<WordKey>, "keys live in zeroed raw memory");

// The index's order of keys (compare_word_keys): word by word, unsigned.
int key_order(const WordKey& a, const WordKey& b) {
  if (a.w0 != b.w0) return a.w0 < b.w0 ? -1 : 1;
  if (a.w1 != b.w1) return a.w1 < b.w1 ? -1 : 1;
  if (a.w2 != b.w2) return a.w2 < b.w2 ? -1 : 1;
  if (a.w3 != b.w3) return a.w3 < b.w3 ? -1 : 1;
  if (a.w4 != b.w4) return a.w4 < b.w4 ? -1 : 1;
  return 0;
}

bool same_key(const WordKey& a, const WordKey& b) { return key_order(a, b) == 0; }

// The first batch of a pass holds at most this many words.
constexpr uint32_t kFirstBatchWords = 4096;
// Checked against the struct sizes in reserve; with kTextBytesPerWord at 12, each word costs 24 +
// 12 + 16 + 12 = 64 bytes.
constexpr uint64_t kItemBytes = 24;
constexpr uint64_t kLineBytes = 12;
constexpr uint64_t kSlotBytes = 2 * 8;  // two lookup slots per word

}  // namespace

uint64_t WordBatch::memory_for(uint32_t capacity) {
  // For example, 1000 words need 64,000 bytes plus kMaxWordLength, the spare room that lets one
  // word of any length fit.
  return uint64_t{capacity} * (kItemBytes + kLineBytes + kSlotBytes + kTextBytesPerWord) + kMaxWordLength;
}

uint32_t WordBatch::capacity_within(uint64_t bytes) {
  // A budget at or below the fixed part yields 0.
  if (bytes <= memory_for(0)) return 0;
  const uint64_t words = (bytes - memory_for(0)) / (kItemBytes + kLineBytes + kSlotBytes + kTextBytesPerWord);
  // The cap keeps two slots per word, capacity * 2, within 32 bits.
  return words > UINT32_MAX / 2 ? UINT32_MAX / 2 : static_cast<uint32_t>(words);
}

bool WordBatch::reserve(uint32_t capacity) {
  static_assert(sizeof(Item) == kItemBytes && sizeof(Line) == kLineBytes && 2 * sizeof(Slot) == kSlotBytes);
  // A zero capacity becomes 1, so the lookup always has at least one empty slot, which slot_for's
  // probe needs in order to stop.
  if (capacity == 0) capacity = 1;
  if (!memory_.allocate(static_cast<size_t>(memory_for(capacity)))) return false;
  items_ = reinterpret_cast<Item*>(memory_.data());
  // Regions follow in the order items, lines, slots, text; offsets are taken in 64 bits so large
  // capacities do not wrap.
  lines_ = reinterpret_cast<Line*>(memory_.data() + capacity * kItemBytes);
  slots_ = reinterpret_cast<Slot*>(lines_ + capacity);
  text_ = reinterpret_cast<char*>(slots_ + uint64_t{capacity} * 2);
  // Room for one word of any length even in the smallest batch.
  text_capacity_ = uint64_t{capacity} * kTextBytesPerWord + kMaxWordLength;
  capacity_ = capacity;
  limit_ = capacity < kFirstBatchWords ? capacity : kFirstBatchWords;
  count_ = 0;
  text_used_ = 0;
  empty_lookup();
  return true;
}

void WordBatch::empty_lookup() {
  // Two slots per admitted word keeps the table at most half full. Only the slots for the current
  // limit are cleared, so a small batch touches little memory.
  slot_count_ = limit_ * 2;
  std::memset(static_cast<void*>(slots_), 0, size_t{slot_count_} * sizeof(Slot));
}

void WordBatch::clear() {
  // The limit grows only after a batch that filled by count, not by text. For example, capacity
  // 10000 gives 4096, then 8192, then 10000, since 8192 > 5000.
  if (count_ == limit_) limit_ = limit_ > capacity_ / 2 ? capacity_ : limit_ * 2;
  count_ = 0;
  text_used_ = 0;
  // Must follow the limit change, since slot_count_ is derived from limit_.
  empty_lookup();
}

WordBatch::Slot* WordBatch::slot_for(const WordKey& key) const {
  // w1 spreads evenly: keys are hashes. Half the slots at most are taken.
  uint32_t at = static_cast<uint32_t>((uint64_t{key.w1} * slot_count_) >> 32);
  for (;; at = at + 1 == slot_count_ ? 0 : at + 1) {
    const Slot& slot = slots_[at];
    // Slot item 0 means empty, so stored values are item position + 1; the w2 tag rejects most
    // mismatches before the full key compare.
    if (slot.item == 0 || (slot.tag == key.w2 && same_key(items_[slot.item - 1].key, key))) break;
  }
  return &slots_[at];
}

bool WordBatch::add(const WordKey& key, const char* text, uint32_t length) {
  Slot* slot = slot_for(key);
  if (slot->item != 0) {
    // A repeated key only raises its first word's line count and is not stored again, so this
    // succeeds even when the batch is full.
    ++lines_[items_[slot->item - 1].sequence].count;
    return true;
  }
  // Leaves the batch unchanged when the count limit or text room is reached.
  if (count_ == limit_ || !text_fits(length)) return false;
  *slot = Slot{append(key, text, length) + 1, key.w2};
  return true;
}

bool WordBatch::add_distinct(const WordKey& key, const char* text, uint32_t length) {
  // Without the lookup, a repeated key becomes a separate item; the sorted walks still group equal
  // keys into one run.
  if (count_ == limit_ || !text_fits(length)) return false;
  append(key, text, length);
  return true;
}

uint32_t WordBatch::append(const WordKey& key, const char* text, uint32_t length) {
  // Before sorting, each item's sequence equals its position, so the slot's item index and the
  // lines index agree.
  items_[count_] = Item{key, count_};
  lines_[count_] = Line{static_cast<uint32_t>(text_used_), 1, static_cast<uint16_t>(length), 0};
  std::memcpy(text_ + text_used_, text, length);
  text_used_ += length;
  return count_++;
}

void WordBatch::sort_items() {
  // Equal keys stay in source order in either direction: the first
  // occurrence is the one offered to the index.
  if (descending_) {
    // std::sort is not stable, so the sequence tiebreak is what keeps equal keys in source order.
    std::sort(items_, items_ + count_, [](const Item& a, const Item& b) {
      int order = key_order(a.key, b.key);
      return order != 0 ? order > 0 : a.sequence < b.sequence;
    });
  } else {
    std::sort(items_, items_ + count_, [](const Item& a, const Item& b) {
      int order = key_order(a.key, b.key);
      return order != 0 ? order < 0 : a.sequence < b.sequence;
    });
  }
  descending_ = !descending_;
}

uint32_t WordBatch::first_unsettled(uint32_t from) const {
  uint32_t first = count_;
  // Unprocessed items are in key order, so their earliest source word is found by scanning:
  // sequences 5, 2, 7 give 2.
  for (uint32_t i = from; i < count_; ++i) first = std::min(first, items_[i].sequence);
  return first;
}

uint32_t WordBatch::settle(BTreeHandle& index, KnownKeys& known_keys) {
  sort_items();
  for (uint32_t i = 0; i < count_; ++i) {
    const Item& item = items_[i];
    // A later occurrence of a key just offered is not new.
    if (i > 0 && same_key(item.key, items_[i - 1].key)) continue;
    // A DuplicateKey failure means the key was already present, which still settles it without
    // marking it new.
    if (index.insert_key(&item.key, 0)) {
      lines_[item.sequence].is_new = 1;
    } else if (index.last_error != IndexError::DuplicateKey) {
      // Every word before the returned sequence has a final mark.
      return first_unsettled(i);
    }
    known_keys.remember(item.key);
  }
  return count_;
}

uint32_t WordBatch::end_of_key(uint32_t from) const {
  uint32_t end = from + 1;
  while (end < count_ && same_key(items_[end].key, items_[from].key)) ++end;
  return end;
}

bool WordBatch::settle_counts(BTreeHandle& index, KnownKeys& known_keys) {
  sort_items();
  for (uint32_t i = 0; i < count_;) {
    const uint32_t end = end_of_key(i);
    const WordKey& key = items_[i].key;
    uint32_t occurrences = 0;
    // Each line's count holds how often add merged its key, so items with counts 3 and 1 add 4.
    for (uint32_t k = i; k < end; ++k) occurrences += lines_[items_[k].sequence].count;
    bool found = false;
    // The known keys only choose which operation to try first.
    if (known_keys.contains(key) && !index.add_to_value(&key, occurrences, &found)) return false;
    if (!found) {
      if (index.insert_key(&key, occurrences)) {
        lines_[items_[i].sequence].is_new = 1;  // equal keys sort in source order
      } else if (index.last_error != IndexError::DuplicateKey ||
                 !index.add_to_value(&key, occurrences, &found) || !found) {
        return false;
      }
      known_keys.remember(key);
    }
    i = end;
  }
  return true;
}

bool WordBatch::find_counts(BTreeHandle& index) {
  sort_items();
  for (uint32_t i = 0; i < count_;) {
    const uint32_t end = end_of_key(i);
    uint32_t value = 0;
    bool found = false;
    if (!index.find_value(&items_[i].key, &value, &found) || !found) return false;
    // Overwrites each line's occurrence count with the index's stored value.
    for (uint32_t k = i; k < end; ++k) lines_[items_[k].sequence].count = value;
    i = end;
  }
  return true;
}

}  // namespace vocabulor

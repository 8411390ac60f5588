#include "engine/pass/word_batch.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "scan/word_scanner.h"

namespace vocabulor {
namespace {

static_assert(std::is_trivially_copyable_v<WordKey>, "keys live in zeroed raw memory");

bool same_key(const WordKey& a, const WordKey& b) { return word_key_order(a, b) == 0; }

// The first batch of a pass holds at most this many words.
constexpr uint32_t kFirstBatchWords = 4096;
constexpr uint64_t kItemBytes = 24;
constexpr uint64_t kLineBytes = 12;
constexpr uint64_t kSlotBytes = 2 * 8;  // two lookup slots per word
// Sorting a batch: ranges this short are sorted by comparison.
constexpr uint32_t kSmallSort = 64;
// Settling a sorted batch: how many keys ahead a word's line is fetched.
constexpr uint32_t kSettledAhead = 16;

}  // namespace

uint64_t WordBatch::memory_for(uint32_t capacity) {
  return uint64_t{capacity} * (kItemBytes + kLineBytes + kSlotBytes + kTextBytesPerWord) + kMaxWordLength;
}

uint32_t WordBatch::capacity_within(uint64_t bytes) {
  if (bytes <= memory_for(0)) return 0;
  const uint64_t words = (bytes - memory_for(0)) / (kItemBytes + kLineBytes + kSlotBytes + kTextBytesPerWord);
  return words > UINT32_MAX / 2 ? UINT32_MAX / 2 : static_cast<uint32_t>(words);
}

bool WordBatch::reserve(uint32_t capacity) {
  static_assert(sizeof(Item) == kItemBytes && sizeof(Line) == kLineBytes && 2 * sizeof(Slot) == kSlotBytes);
  if (capacity == 0) capacity = 1;
  if (!memory_.allocate(static_cast<size_t>(memory_for(capacity)))) return false;
  items_ = reinterpret_cast<Item*>(memory_.data());
  lines_ = reinterpret_cast<Line*>(memory_.data() + capacity * kItemBytes);
  slots_ = reinterpret_cast<Slot*>(lines_ + capacity);
  text_ = reinterpret_cast<char*>(slots_ + uint64_t{capacity} * 2);
  // Room for one word of any length even in the smallest batch.
  text_capacity_ = uint64_t{capacity} * kTextBytesPerWord + kMaxWordLength;
  capacity_ = capacity;
  limit_ = capacity < kFirstBatchWords ? capacity : kFirstBatchWords;
  count_ = 0;
  text_used_ = 0;
  count_peak_ = 0;
  text_peak_ = 0;
  empty_lookup();
  return true;
}

void WordBatch::release() {
  memory_.release();
  items_ = nullptr;
  lines_ = nullptr;
  slots_ = nullptr;
  slot_count_ = 0;
  text_ = nullptr;
  capacity_ = 0;
  limit_ = 0;
  count_ = 0;
  text_capacity_ = 0;
  text_used_ = 0;
  count_peak_ = 0;
  text_peak_ = 0;
}

uint64_t WordBatch::memory_resident() const {
  if (capacity_ == 0) return 0;
  auto at = [this](const void* table) {
    return static_cast<uint64_t>(static_cast<const uint8_t*>(table) - memory_.data());
  };
  const uint64_t words = std::max(count_peak_, count_);
  return memory_.resident_bytes({{at(items_), words * kItemBytes},
                                 {at(lines_), words * kLineBytes},
                                 {at(slots_), uint64_t{slot_count_} * sizeof(Slot)},
                                 {at(text_), std::max(text_peak_, text_used_)}});
}

void WordBatch::empty_lookup() {
  slot_count_ = limit_ * 2;
  std::memset(static_cast<void*>(slots_), 0, size_t{slot_count_} * sizeof(Slot));
}

void WordBatch::clear() {
  if (count_ == limit_) limit_ = limit_ > capacity_ / 2 ? capacity_ : limit_ * 2;
  count_peak_ = std::max(count_peak_, count_);
  text_peak_ = std::max(text_peak_, text_used_);
  count_ = 0;
  text_used_ = 0;
  empty_lookup();
}

WordBatch::Slot* WordBatch::slot_for(const WordKey& key) const {
  // Half the slots at most are taken.
  uint32_t at = slot_place(key);
  for (;; at = at + 1 == slot_count_ ? 0 : at + 1) {
    const Slot& slot = slots_[at];
    if (slot.item == 0 || (slot.tag == key.w2 && same_key(items_[slot.item - 1].key, key))) break;
  }
  return &slots_[at];
}

bool WordBatch::add(const WordKey& key, const char* text, uint32_t length) {
  Slot* slot = slot_for(key);
  if (slot->item != 0) {
    ++lines_[items_[slot->item - 1].sequence].count;
    return true;
  }
  if (count_ == limit_ || !text_fits(length)) return false;
  *slot = Slot{append(key, text, length) + 1, key.w2};
  return true;
}

bool WordBatch::add_occurrences(const WordKey& key, const char* text, uint32_t length,
                                uint32_t occurrences) {
  Slot* slot = slot_for(key);
  if (slot->item != 0) {
    uint32_t& count = lines_[items_[slot->item - 1].sequence].count;
    count = count > UINT32_MAX - occurrences ? UINT32_MAX : count + occurrences;
    return true;
  }
  if (count_ == limit_ || !text_fits(length)) return false;
  const uint32_t at = append(key, text, length);
  *slot = Slot{at + 1, key.w2};
  lines_[at].count = occurrences;
  return true;
}

bool WordBatch::add_distinct(const WordKey& key, const char* text, uint32_t length, uint32_t occurrences) {
  if (count_ == limit_ || !text_fits(length)) return false;
  lines_[append(key, text, length)].count = occurrences;
  return true;
}

uint32_t WordBatch::append(const WordKey& key, const char* text, uint32_t length) {
  items_[count_] = Item{key, count_};
  lines_[count_] = Line{static_cast<uint32_t>(text_used_), 1, static_cast<uint16_t>(length), 0};
  std::memcpy(text_ + text_used_, text, length);
  text_used_ += length;
  return count_++;
}

void WordBatch::sort_items() {
  // The keys of a batch are distinct: each word joins it once.
  sort_by_key(items_, count_, 24);
}

void WordBatch::sort_by_key(Item* items, uint32_t count, uint32_t shift) {
  if (count <= kSmallSort || shift > 24) {
    std::sort(items, items + count, [](const Item& a, const Item& b) { return word_key_order(a.key, b.key) < 0; });
    return;
  }
  // Keys are hashes, so w0's bits spread them evenly: the items are moved in
  // place into 256 buckets by the next 8 bits of w0 (one move per item, with
  // only 256 places written at a time, which the caches hold), and each
  // bucket is then sorted the same way on the following bits.
  const auto digit = [shift](const Item& item) { return (item.key.w0 >> shift) & 0xff; };
  uint32_t start[257] = {};
  uint32_t next[256];
  for (uint32_t i = 0; i < count; ++i) ++start[digit(items[i]) + 1];
  for (uint32_t b = 0; b < 256; ++b) start[b + 1] += start[b];
  std::copy(start, start + 256, next);
  for (uint32_t b = 0; b < 256; ++b) {
    // Each item taken from bucket b's unfilled part goes to its own bucket,
    // displacing the item there, until one that belongs to b comes back.
    while (next[b] < start[b + 1]) {
      Item item = items[next[b]];
      for (uint32_t home = digit(item); home != b; home = digit(item)) std::swap(item, items[next[home]++]);
      items[next[b]++] = item;
    }
  }
  // Past w0's last bits (shift 0) the shift wraps to a large number, and the
  // buckets are sorted by comparison.
  for (uint32_t b = 0; b < 256; ++b) sort_by_key(items + start[b], start[b + 1] - start[b], shift - 8);
}

uint32_t WordBatch::first_unsettled(uint32_t from) const {
  uint32_t first = count_;
  for (uint32_t i = from; i < count_; ++i) first = std::min(first, items_[i].sequence);
  return first;
}

// The sorted batch as a run of keys for the index: what it stores for a new
// key, and what each key's answer marks in the batch.
class WordBatch::Run : public KeyRun {
 public:
  Run(WordBatch& batch, RunMode mode, KnownKeys* known_keys)
      : batch_(batch), mode_(mode), known_keys_(known_keys) {}
  uint32_t size() const override { return batch_.count_; }
  const void* key(uint32_t i) const override { return &batch_.items_[i].key; }
  uint32_t value(uint32_t i) const override { return mode_ == RunMode::Count ? line(i).count : 0; }
  void settled(uint32_t i, bool added, uint32_t stored) override {
    // The keys are settled in key order, so their lines are met at random:
    // ask for one a few keys ahead while this one is marked.
    if (i + kSettledAhead < batch_.count_) __builtin_prefetch(&line(i + kSettledAhead), 1);
    if (known_keys_ == nullptr) {
      line(i).count = stored;
      return;
    }
    if (added) line(i).is_new = 1;
    known_keys_->remember(batch_.items_[i].key);
  }

 private:
  Line& line(uint32_t i) const { return batch_.lines_[batch_.items_[i].sequence]; }

  WordBatch& batch_;
  RunMode mode_;
  KnownKeys* known_keys_;  // null: the run reads the index's counts
};

Status WordBatch::settle(BTreeHandle& index, KnownKeys& known_keys, uint32_t* settled) {
  sort_items();
  Run run(*this, RunMode::Insert, &known_keys);
  uint32_t keys_settled = 0;
  const Status status = index.merge_run(run, RunMode::Insert, &keys_settled);
  *settled = status.ok() ? count_ : first_unsettled(keys_settled);
  return status;
}

Status WordBatch::settle_counts(BTreeHandle& index, KnownKeys& known_keys) {
  sort_items();
  Run run(*this, RunMode::Count, &known_keys);
  uint32_t keys_settled = 0;
  return index.merge_run(run, RunMode::Count, &keys_settled);
}

Status WordBatch::find_counts(BTreeHandle& index) {
  sort_items();
  Run run(*this, RunMode::Count, nullptr);
  uint32_t found = 0;
  const Status status = index.find_run(run, &found);
  if (!status.ok()) return status;
  // Every word of the batch went into the index: a missing one is damage.
  if (found < count_) return index_failure(IndexError::IoError, index_error_status(IndexError::IoError));
  return Status();
}

}  // namespace vocabulor

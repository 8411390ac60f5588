// Opening and closing an index file: validation of the configuration, the
// one allocation of all index memory, and the clean-close protocol (the root's
// clean bit is clear on disk from open to close).

#include <cstring>
#include <memory>
#include <new>

#include "index/btree_handle.h"

namespace vocabulor {
namespace {

// The format fixes it, with the capacity (index_page.h): no page is smaller
// than 116 bytes.
constexpr uint32_t kMinPageSize = 116;
constexpr uint32_t kMinCapacity = 6;
// The scratch area holds three full pages and two separators, and its count
// has 14 bits like every page's.
constexpr uint64_t kMaxCapacity = (kMaxEntryCount - 2) / 3;

struct Geometry {
  uint32_t entry_size;
  uint32_t capacity;
  uint32_t slot_count;
  uint64_t wide_base;
};

// The first wide page for the configured threshold, or 0 when the threshold
// cannot be one: byte offsets reach only 2 GiB, and the root lies below it.
uint64_t wide_base(const IndexConfig& config) {
  const uint64_t root_size = uint64_t{kRootPages} * config.page_size;
  const uint64_t threshold = config.wide_threshold == 0 ? kDefaultWideThreshold : config.wide_threshold;
  if (threshold > kDefaultWideThreshold || threshold < root_size) return 0;
  return PageReferences::wide_base_for(threshold, root_size, config.page_size);
}

bool valid_geometry(const IndexConfig& config, Geometry* geometry) {
  if (config.compare == nullptr) return false;
  if (std::memchr(config.file_name, '\0', sizeof config.file_name) == nullptr) return false;
  if (config.page_size < kMinPageSize || config.page_size % 4 != 0) return false;
  const uint64_t first_wide_page = wide_base(config);
  if (first_wide_page == 0) return false;
  uint64_t entry_size = uint64_t{config.key_size} + kEntryOverhead;
  uint64_t capacity = page_capacity(config.page_size, entry_size);
  if (capacity < kMinCapacity || capacity > kMaxCapacity) return false;
  uint32_t slot_count = config.cache_slots == 0 ? kDefaultCacheSlots : config.cache_slots;
  if (slot_count < kDefaultCacheSlots) return false;
  geometry->entry_size = static_cast<uint32_t>(entry_size);
  geometry->capacity = static_cast<uint32_t>(capacity);
  geometry->slot_count = slot_count;
  geometry->wide_base = first_wide_page;
  return true;
}

// Allocates the slots and the page block, zeroed, and lays out the cache:
// the ordinary slot buffers, then the root buffer, then the scratch area.
bool allocate_cache(BTreeIndex& index, uint32_t slot_count) {
  uint64_t block = (uint64_t{slot_count} + 2 * kRootPages) * index.page_size + 2 * uint64_t{index.entry_size};
  if (block > SIZE_MAX) return false;
  index.slots.reset(new (std::nothrow) CacheSlot[slot_count]());
  if (!index.slots) return false;
  uint32_t table_size = 16;
  while (table_size < 4 * slot_count) table_size <<= 1;
  index.slot_table.reset(new (std::nothrow) CacheSlot*[table_size]());
  if (!index.slot_table) return false;
  index.slot_table_mask = table_size - 1;
  if (!index.page_memory.allocate(static_cast<size_t>(block))) return false;
  index.slot_count = slot_count;
  uint8_t* memory = index.page_memory.data();
  index.lru.next = &index.lru;
  index.lru.prev = &index.lru;
  for (uint32_t i = 0; i < slot_count; ++i) {
    CacheSlot& slot = index.slots[i];
    slot.buffer = memory + uint64_t{i} * index.page_size;
    // Appending at the tail keeps slot 0 most recently used.
    slot.next = &index.lru;
    slot.prev = index.lru.prev;
    index.lru.prev->next = &slot;
    index.lru.prev = &slot;
  }
  index.root_slot.offset = 0;
  index.root_slot.buffer = memory + uint64_t{slot_count} * index.page_size;
  index.scratch = index.root_slot.buffer + index.root_size();
  return true;
}

// Whether an opened file is to be read as an index: not empty, or of a size
// that cannot be read (the read of its root then reports why).
bool holds_data(FileHandle file) {
  if (file == kInvalidFile) return false;
  uint64_t size = 0;
  return !platform_size(file, &size).ok() || size != 0;
}

// The root of a new index: an empty leaf; the file holds nothing else yet.
void lay_out_new_root(BTreeIndex& index) {
  IndexPage root = index.page(&index.root_slot);
  std::memset(root.bytes(), 0, index.root_size());
  root.set_leaf(true);
  index.end_offset = index.root_size();
}

}  // namespace

// Validates the configuration and allocates the index with its cache into
// *record; current is unchanged.
Status BTreeHandle::new_index_record(const IndexConfig& config, BTreeIndex** record) {
  *record = nullptr;
  Geometry geometry{};
  if (!valid_geometry(config, &geometry)) return fail(IndexError::BadParameters);
  std::unique_ptr<BTreeIndex> index(new (std::nothrow) BTreeIndex);
  if (!index) return fail(IndexError::OutOfMemory);
  index->allow_duplicates = config.allow_duplicates;
  index->key_size = config.key_size;
  index->page_size = config.page_size;
  index->compare = config.compare;
  index->entry_size = geometry.entry_size;
  index->capacity = geometry.capacity;
  index->references = PageReferences(geometry.wide_base, config.page_size);
  if (!allocate_cache(*index, geometry.slot_count)) return fail(IndexError::OutOfMemory);
  *record = index.release();
  return Status();
}

Status BTreeHandle::open_index(const IndexConfig& config) {
  BTreeIndex* record = nullptr;
  Status status = new_index_record(config, &record);
  if (!status.ok()) return status;
  std::unique_ptr<BTreeIndex> index(record);

  FileHandle file = kInvalidFile;
  // A file that cannot be opened is created below, which reports the cause.
  (void)open_file(config.file_name, Disposition::OpenExisting, &file);
  (void)index->file.reset(file);  // it held no file
  if (holds_data(index->file.get())) {
    status = open_existing(index.get());
    if (!status.ok()) return status;
    return start(index.release());
  }
  (void)index->file.reset();  // the empty file must be closed before it is created anew
  Status created = open_file(config.file_name, Disposition::CreateAlways, &file);
  if (!created.ok()) {
    current = nullptr;
    return fail(IndexError::CannotCreate, created);
  }
  (void)index->file.reset(file);  // it held no file
  lay_out_new_root(*index);
  return start(index.release());
}

Status BTreeHandle::create_index(const IndexConfig& config, FileHandle file) {
  UniqueFile held(file);
  BTreeIndex* record = nullptr;
  Status status = new_index_record(config, &record);
  if (!status.ok()) return status;
  std::unique_ptr<BTreeIndex> index(record);
  uint64_t size = 0;
  status = platform_size(held.get(), &size);
  if (status.ok() && size != 0) {
    status = Status::failure(StatusCode::NotNew, "The new index file already holds data");
  }
  if (!status.ok()) {
    current = nullptr;
    return fail(IndexError::CannotCreate, status);
  }
  index->file = std::move(held);
  lay_out_new_root(*index);
  return start(index.release());
}

// Makes the index current and marks its file in use by writing the root with
// the clean bit clear. Takes ownership of `index`.
Status BTreeHandle::start(BTreeIndex* index) {
  link_index(index);
  current = index;
  IndexPage root = current->page(&current->root_slot);
  root.set_clean(false);
  Status status = write_page(&current->root_slot);
  if (!status.ok()) {
    unlink_index(current);
    delete current;
    current = nullptr;
    return fail(IndexError::CannotCreate, status);
  }
  current->root_slot.dirty = 1;
  return status;
}

// Reads the root of an existing file and checks that it was closed cleanly
// and has the size of a whole number of pages. Leaves no current index on
// failure; the caller still owns `index`.
Status BTreeHandle::open_existing(BTreeIndex* index) {
  current = index;
  CacheSlot* root = nullptr;
  Status status = fetch_page(0, &root);
  if (status.ok() && !index->page(root).is_clean()) status = fail(IndexError::NotClosedCleanly);
  if (status.ok()) {
    uint64_t end = 0;
    status = platform_size(index->file.get(), &end);
    bool whole_pages = end >= index->root_size() && end <= index->references.limit() && end % index->page_size == 0;
    if (!status.ok()) {
      status = fail(IndexError::IoError, status);
    } else if (whole_pages) {
      index->end_offset = end;
    } else {
      status = fail(IndexError::IoError,
                    Status::failure(StatusCode::Failed, "The index file is not a whole number of pages"));
    }
  }
  current = nullptr;
  return status;
}

Status BTreeHandle::close_index() {
  if (current == nullptr) return fail(IndexError::NoCurrentIndex);
  BTreeIndex* index = current;
  current->page(&current->root_slot).set_clean(true);
  current->root_slot.dirty = 1;
  unlink_index(index);
  if (index->file.valid()) {
    // A page that cannot be written leaves the root marked in use on disk:
    // the next open refuses the file as not closed cleanly.
    (void)flush_all();
    (void)index->file.reset();  // nothing is written to the file after its pages
  }
  delete index;
  current = nullptr;
  return Status();
}

}  // namespace vocabulor

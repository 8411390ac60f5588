#pragma once

// A file read through mapped views of bounded size: one FileMapping for the
// file's life, and MappedViews of a stretch of it each, mapped at any offset
// and moved forward as a reader goes. Only the views' bytes take address
// space, so a file of any size is read in a 32-bit process, and what a
// reader has passed leaves memory when its view moves on.

#include <cstdint>

#include "support/mapping_guard.h"
#include "support/platform_files.h"
#include "support/status.h"

namespace vocabulor {

// The read-only mapping of an open file, of the size it had when mapped.
class FileMapping {
 public:
  FileMapping() = default;
  ~FileMapping() { (void)close(); }
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;

  // Maps `file` (which outlives the mapping) of `size` bytes, at least 1.
  [[nodiscard]] Status open(FileHandle file, uint64_t size);
  // Releases the mapping; views mapped from it stay readable until unmapped.
  [[nodiscard]] Status close();
  bool is_open() const { return open_; }
  uint64_t size() const { return size_; }
  MappingHandle handle() const { return handle_; }

 private:
  MappingHandle handle_ = 0;
  uint64_t size_ = 0;
  bool open_ = false;
};

// One view of a FileMapping: the bytes [offset, offset + length) of the file,
// mapped from the aligned offset at or before them.
class MappedView {
 public:
  MappedView() = default;
  ~MappedView() { (void)unmap(); }
  MappedView(const MappedView&) = delete;
  MappedView& operator=(const MappedView&) = delete;

  // Maps [offset, offset + length) of `mapping`, then unmaps the view held
  // before, so that a reader moving forward is never without its bytes. A
  // stretch that is empty or passes the end of the mapping is refused. On a
  // failure the view held before stays.
  [[nodiscard]] Status map(const FileMapping& mapping, uint64_t offset, uint64_t length);
  [[nodiscard]] Status unmap();

  bool is_mapped() const { return start_ != nullptr; }
  // The byte at offset(), or null when nothing is mapped.
  const uint8_t* bytes() const { return bytes_; }
  uint64_t offset() const { return offset_; }
  uint64_t length() const { return length_; }
  // The pages mapped, for the mapping guard; it follows the view as it moves.
  const MappedRange* range() const { return &range_; }

 private:
  // Takes over the view at `start` as this one's.
  void hold(const uint8_t* start, uint64_t mapped, uint64_t offset, uint64_t length);

  const uint8_t* start_ = nullptr;  // the first mapped byte, at an aligned offset
  const uint8_t* bytes_ = nullptr;
  uint64_t offset_ = 0;
  uint64_t length_ = 0;
  MappedRange range_;
};

}  // namespace vocabulor

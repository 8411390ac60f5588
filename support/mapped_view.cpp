/*
 * Keeps one read-only mapping of a file and maps bounded views of it. map places the new view
 * before it releases the old one, and hold records the new view both for the reader and in the
 * range that the mapping guard checks.
 */
#include "support/mapped_view.h"

#include <atomic>

namespace vocabulor {

Status FileMapping::open(FileHandle file, uint64_t size) {
  if (open_) {
    const Status closed = close();
    if (!closed.ok()) return closed;
  }
  if (size == 0) return Status::failure(StatusCode::EmptyFile, "The file is empty");
  const Status status = platform_open_mapping(file, &handle_);
  if (!status.ok()) return status;
  size_ = size;
  open_ = true;
  return Status();
}

Status FileMapping::close() {
  if (!open_) return Status();
  const Status status = platform_close_mapping(handle_);
  if (!status.ok()) return status;
  open_ = false;
  size_ = 0;
  return Status();
}

Status MappedView::map(const FileMapping& mapping, uint64_t offset, uint64_t length) {
  // offset is checked against the size before size - offset is taken, so the subtraction cannot
  // wrap.
  if (!mapping.is_open() || length == 0 || offset > mapping.size() || length > mapping.size() - offset) {
    return Status::failure(StatusCode::Failed, "A view past the end of the file");
  }
  // Rounds down to the alignment: with 65536 and offset 70000, start is 65536 and mapped is 4464 +
  // length.
  const uint64_t start = offset - offset % platform_view_alignment();
  const uint64_t mapped = offset + length - start;
  const uint8_t* base = nullptr;
  const Status status = platform_map_view(mapping.handle(), start, mapped, &base);
  if (!status.ok()) return status;
  const Status released = unmap();
  if (!released.ok()) {
    (void)platform_unmap(base, mapped);  // the view held before stays the one held
    return released;
  }
  hold(base, mapped, offset, length);
  return Status();
}

Status MappedView::unmap() {
  if (start_ == nullptr) return Status();
  const Status status = platform_unmap(start_, range_.size);
  if (!status.ok()) return status;
  hold(nullptr, 0, 0, 0);
  return Status();
}

void MappedView::hold(const uint8_t* start, uint64_t mapped, uint64_t offset, uint64_t length) {
  start_ = start;
  // bytes_ lands offset - start into the view, 4464 bytes in the example above.
  bytes_ = start == nullptr ? nullptr : start + (mapped - length);
  offset_ = offset;
  length_ = length;
  range_.base = start;
  range_.size = mapped;
  // A fault handler on this thread reads the range: it must see it now.
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

}  // namespace vocabulor

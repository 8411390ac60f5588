/*
 * Copies a source view into the caller's buffer through one MappedView, which is remapped forward
 * from done_ whenever the reading passes its end.
 */
#include "scan/mapped_reader.h"

#include <cstring>

#include "scan/view_blocks.h"

namespace vocabulor {

MappedReader::MappedReader(const SourceView& view, uint32_t view_size)
    : source_(view), size_(view.size()), view_size_(view_size == 0 ? kDefaultMappedWindow : view_size) {}

Status MappedReader::read(uint8_t* buffer, uint32_t count, uint32_t* got) {
  *got = 0;
  if (done_ == size_) return Status();
  // With 10 MiB left and 4 MiB views, views are mapped at 0, 4 and 8 MiB, and the last one is 2
  // MiB long.
  if (!view_.is_mapped() || done_ >= view_.offset() + view_.length()) {
    const uint64_t left = size_ - done_;
    const Status status = source_.map(done_, left < view_size_ ? left : view_size_, view_);
    if (!status.ok()) return status;
  }
  const uint64_t in_view = view_.offset() + view_.length() - done_;
  *got = static_cast<uint32_t>(in_view < count ? in_view : count);
  std::memcpy(buffer, view_.bytes() + (done_ - view_.offset()), *got);
  done_ += *got;
  return Status();
}

uint64_t MappedReader::bytes_held() const {
  return size_ < view_size_ ? size_ : view_size_;
}

}  // namespace vocabulor

#include "scan/source_view.h"

#include <cerrno>

#include "support/os_error.h"

namespace vocabulor {
namespace {

void record_os_error() { last_os_error = static_cast<uint32_t>(errno); }

// Sizes and positions of a scan are 32-bit, so the view must fit in 32 bits.
constexpr uint64_t kLargestSource = 0xFFFFFFFFull;

}  // namespace

SourceView::~SourceView() { close(); }

bool SourceView::open(const char* path) {
  if (is_open_) close();

  OpenOptions options;
  options.access = FileAccess::Read;
  options.disposition = Disposition::OpenExisting;
  file_ = platform_open(path, options);
  if (file_ == kInvalidFile) return fail_open();

  int64_t size = platform_size(file_);
  if (size < 0) return fail_open();
  size_high_ = static_cast<uint32_t>(static_cast<uint64_t>(size) >> 32);
  size_low_ = static_cast<uint32_t>(size);
  // An empty file cannot be mapped, and a file of 4 GiB or more would report
  // a size shorter than its view.
  if (size == 0) {
    errno = EINVAL;
    return fail_open();
  }
  if (static_cast<uint64_t>(size) > kLargestSource) {
    errno = EFBIG;
    return fail_open();
  }

  base_ = platform_map_read(file_, static_cast<uint64_t>(size));
  if (base_ == nullptr) return fail_open();
  mapping_length_ = static_cast<uint64_t>(size);
  platform_advise_sequential(base_, mapping_length_);

  is_open_ = true;
  return true;
}

bool SourceView::fail_open() {
  record_os_error();
  if (file_ != kInvalidFile) {
    int saved = errno;
    platform_close(file_);
    errno = saved;
    file_ = kInvalidFile;
  }
  return false;
}

bool SourceView::close() {
  if (!is_open_) return true;
  if (base_ != nullptr) {
    if (!platform_unmap(base_, mapping_length_)) {
      record_os_error();
      return false;
    }
    base_ = nullptr;
  }
  // The unmap above released the range; only its record is left.
  mapping_length_ = 0;
  if (file_ != kInvalidFile) {
    // The descriptor is gone even when the close reports a failure, so it is
    // forgotten either way: a second close must not reach a reused number.
    bool closed = platform_close(file_);
    file_ = kInvalidFile;
    if (!closed) {
      record_os_error();
      return false;
    }
  }
  is_open_ = false;
  return true;
}

}  // namespace vocabulor

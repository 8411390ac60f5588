#include "scan/source_view.h"

#include <cstdint>

namespace vocabulor {

SourceView::~SourceView() { close(); }

bool SourceView::open(const char* path) {
  if (is_open_) close();
  status_ = Status();

  OpenOptions options;
  options.access = FileAccess::Read;
  options.disposition = Disposition::OpenExisting;
  Status status = platform_open(path, options, &file_);
  if (!status.ok()) return fail_open(status);
  return map_whole_file(kSizeNotAsked);
}

bool SourceView::adopt(FileHandle file, uint64_t size) {
  if (is_open_) close();
  status_ = Status();
  file_ = file;
  if (file_ == kInvalidFile) return fail_open(Status::failure(StatusCode::Failed, "No file to read"));
  return map_whole_file(size);
}

bool SourceView::map_whole_file(uint64_t size) {
  Status status;
  if (size == kSizeNotAsked) status = platform_size(file_, &size);
  if (!status.ok()) return fail_open(status);
  // An empty file cannot be mapped.
  if (size == 0) return fail_open(Status::failure(StatusCode::EmptyFile, "The file is empty"));
  if (size > SIZE_MAX) {
    return fail_open(Status::failure(StatusCode::TooLarge, "The file is larger than the address space"));
  }
  size_ = size;

  status = platform_map_read(file_, size, &base_);
  if (!status.ok()) return fail_open(status);
  mapping_length_ = size;
  platform_advise_sequential(base_, mapping_length_);

  is_open_ = true;
  return true;
}

bool SourceView::fail_open(const Status& cause) {
  status_ = cause;
  base_ = nullptr;
  if (file_ != kInvalidFile) {
    (void)platform_close(file_);  // the open's own failure is the one to report
    file_ = kInvalidFile;
  }
  return false;
}

bool SourceView::close() {
  if (!is_open_) return true;
  if (base_ != nullptr) {
    Status status = platform_unmap(base_, mapping_length_);
    if (!status.ok()) {
      status_ = status;
      return false;
    }
    base_ = nullptr;
  }
  // The unmap above released the range; only its record is left.
  mapping_length_ = 0;
  if (file_ != kInvalidFile) {
    // The descriptor is gone even when the close reports a failure, so it is
    // forgotten either way: a second close must not reach a reused number.
    Status status = platform_close(file_);
    file_ = kInvalidFile;
    if (!status.ok()) {
      status_ = status;
      return false;
    }
  }
  is_open_ = false;
  return true;
}

}  // namespace vocabulor

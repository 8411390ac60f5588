#include "scan/source_view.h"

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
  return map_file(kSizeNotAsked);
}

bool SourceView::adopt(FileHandle file, uint64_t size) {
  if (is_open_) close();
  status_ = Status();
  file_ = file;
  if (file_ == kInvalidFile) return fail_open(Status::failure(StatusCode::Failed, "No file to read"));
  return map_file(size);
}

bool SourceView::map_file(uint64_t size) {
  Status status;
  if (size == kSizeNotAsked) status = platform_size(file_, &size);
  if (!status.ok()) return fail_open(status);
  // An empty file cannot be mapped.
  status = mapping_.open(file_, size);
  if (!status.ok()) return fail_open(status);
  size_ = size;
  is_open_ = true;
  return true;
}

bool SourceView::fail_open(const Status& cause) {
  status_ = cause;
  if (file_ != kInvalidFile) {
    (void)platform_close(file_);  // the open's own failure is the one to report
    file_ = kInvalidFile;
  }
  return false;
}

bool SourceView::close() {
  if (!is_open_) return true;
  Status status = mapping_.close();
  if (!status.ok()) {
    status_ = status;
    return false;
  }
  if (file_ != kInvalidFile) {
    // The descriptor is gone even when the close reports a failure, so it is
    // forgotten either way: a second close must not reach a reused number.
    status = platform_close(file_);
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

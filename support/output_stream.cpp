/*
 * Gathers writes in a 64 KiB buffer that flush hands to the file. Both open and attach go through
 * start, which closes what is open and clears the failure state. Once a failure happens, its cause
 * stays in status_ and later writes are refused.
 */
#include "support/output_stream.h"

#include <cstring>
#include <new>

#include "support/process_streams.h"

namespace vocabulor {

OutputStream::~OutputStream() { close(); }

bool OutputStream::open(const char* path) {
  if (!start()) return false;
  OpenOptions options;
  options.access = FileAccess::Write;
  options.disposition = Disposition::CreateAlways;
  owned_ = true;
  Status opened = platform_open(path, options, &file_);
  if (!opened.ok()) {
    file_ = kInvalidFile;
    fail(opened);
    return false;
  }
  // Only regular files get a plain write; pipes and devices take the path that checks the cancel
  // request.
  streaming_ = !is_regular_file(file_);
  return true;
}

bool OutputStream::attach(FileHandle file) {
  if (!start()) return false;
  file_ = file;
  owned_ = false;
  streaming_ = !is_regular_file(file_);
  return true;
}

bool OutputStream::start() {
  close();
  failed_ = false;
  stopped_ = false;
  status_ = Status();
  buffer_.reset(new (std::nothrow) char[kBufferSize]);
  if (!buffer_) {
    fail(Status::failure(StatusCode::NoMemory, "Out of memory"));
    return false;
  }
  return true;
}

void OutputStream::fail(const Status& status) {
  // Only the first cause is kept; later failures leave status_ as it is.
  if (!failed_) status_ = status;
  failed_ = true;
}

// One write of a regular file, or of a stream as far as it takes bytes
// before the stop request is looked at again.
Status OutputStream::write_some(const char* bytes, uint32_t count, uint32_t* put) {
  if (!streaming_) return platform_write(file_, bytes, count, put);
  for (;;) {
    if (cancel_ != nullptr && cancel_->requested()) {
      stopped_ = true;
      return Status::failure(StatusCode::Failed, "Stopped");
    }
    bool waiting = false;
    const Status status = write_interruptible(file_, bytes, count, put, &waiting);
    if (!status.ok() || !waiting) return status;
  }
}

bool OutputStream::flush() {
  uint32_t done = 0;
  while (done < used_ && !failed_) {
    uint32_t put = 0;
    Status status = write_some(buffer_.get() + done, used_ - done, &put);
    if (!status.ok()) {
      fail(status);
    } else if (put == 0) {
      // A write that takes nothing counts as a failure, because otherwise the loop would never
      // end.
      fail(Status::failure(StatusCode::NoSpace, "Nothing more could be written"));
    } else {
      done += put;
    }
  }
  // The buffer is emptied even after a failure, so bytes not written are dropped.
  used_ = 0;
  return !failed_;
}

bool OutputStream::write(const void* bytes, size_t count) {
  if (file_ == kInvalidFile || failed_) return false;
  const char* from = static_cast<const char*>(bytes);
  while (count > 0) {
    // The buffer is flushed only when it is full. A write smaller than the room left is just
    // copied.
    if (used_ == kBufferSize && !flush()) return false;
    size_t room = kBufferSize - used_;
    size_t chunk = count < room ? count : room;
    memcpy(buffer_.get() + used_, from, chunk);
    used_ += static_cast<uint32_t>(chunk);
    from += chunk;
    count -= chunk;
  }
  return true;
}

bool OutputStream::close() {
  if (file_ == kInvalidFile) return !failed_;
  // A stream that has already failed is not flushed again, and what it holds is lost.
  if (!failed_) flush();
  if (owned_) {
    Status closed = platform_close(file_);
    if (!closed.ok()) fail(closed);
  }
  file_ = kInvalidFile;
  buffer_.reset();
  return !failed_;
}

}  // namespace vocabulor

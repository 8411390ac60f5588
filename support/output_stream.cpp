#include "support/output_stream.h"

#include <cstring>
#include <new>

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
  return true;
}

bool OutputStream::attach(FileHandle file) {
  if (!start()) return false;
  file_ = file;
  owned_ = false;
  return true;
}

bool OutputStream::start() {
  close();
  failed_ = false;
  status_ = Status();
  buffer_.reset(new (std::nothrow) char[kBufferSize]);
  if (!buffer_) {
    fail(Status::failure(StatusCode::NoMemory, "Out of memory"));
    return false;
  }
  return true;
}

void OutputStream::fail(const Status& status) {
  if (!failed_) status_ = status;
  failed_ = true;
}

bool OutputStream::flush() {
  uint32_t done = 0;
  while (done < used_ && !failed_) {
    uint32_t put = 0;
    Status status = platform_write(file_, buffer_.get() + done, used_ - done, &put);
    if (!status.ok()) {
      fail(status);
    } else if (put == 0) {
      fail(Status::failure(StatusCode::NoSpace, "Nothing more could be written"));
    } else {
      done += put;
    }
  }
  used_ = 0;
  return !failed_;
}

bool OutputStream::write(const void* bytes, size_t count) {
  if (file_ == kInvalidFile || failed_) return false;
  const char* from = static_cast<const char*>(bytes);
  while (count > 0) {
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

#include "support/output_stream.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace vocabulor {

OutputStream::~OutputStream() { close(); }

bool OutputStream::open(const char* path) {
  close();
  failed_ = false;
  error_code_ = 0;
  buffer_.reset(new (std::nothrow) char[kBufferSize]);
  if (!buffer_) {
    errno = ENOMEM;
    return false;
  }
  OpenOptions options;
  options.access = FileAccess::Write;
  options.disposition = Disposition::CreateAlways;
  file_ = platform_open(path, options);
  return file_ != kInvalidFile;
}

void OutputStream::fail() {
  if (!failed_) error_code_ = errno != 0 ? errno : EIO;
  failed_ = true;
}

bool OutputStream::flush() {
  size_t done = 0;
  while (done < used_ && !failed_) {
    size_t chunk = used_ - done;
    if (chunk > 0x40000000u) chunk = 0x40000000u;
    int64_t put = platform_write(file_, buffer_.get() + done, static_cast<uint32_t>(chunk));
    if (put <= 0) {
      if (put == 0) errno = ENOSPC;
      fail();
    } else {
      done += static_cast<size_t>(put);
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
    used_ += chunk;
    from += chunk;
    count -= chunk;
  }
  return true;
}

bool OutputStream::close() {
  if (file_ == kInvalidFile) return !failed_;
  if (!failed_) flush();
  if (!platform_close(file_)) fail();
  file_ = kInvalidFile;
  buffer_.reset();
  return !failed_;
}

}  // namespace vocabulor

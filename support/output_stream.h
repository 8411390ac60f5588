#pragma once

// The run's output file: created or emptied through the platform layer (so the
// share check refuses a file that the source view holds), written through a
// buffer, so that a word costs a copy and not a system call.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "support/platform_files.h"

namespace vocabulor {

class OutputStream {
 public:
  OutputStream() = default;
  ~OutputStream();
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  // Creates or empties the file. False (with status()) when it cannot be opened.
  bool open(const char* path);
  // Writes to a handle the stream does not own (standard output): close
  // flushes it and leaves it open.
  bool attach(FileHandle file);
  // Appends bytes; false once any write has failed (the stream then stays failed).
  bool write(const void* bytes, size_t count);
  // Flushes and closes; false when anything written was lost.
  bool close();
  bool is_open() const { return file_ != kInvalidFile; }
  bool failed() const { return failed_; }
  // The cause of the first failure; ok when none.
  const Status& status() const { return status_; }

 private:
  // Closes what is open and makes a fresh buffer; false without memory.
  bool start();
  bool flush();
  void fail(const Status& status);

  static constexpr uint32_t kBufferSize = 64 * 1024;
  FileHandle file_ = kInvalidFile;
  bool owned_ = true;
  std::unique_ptr<char[]> buffer_;
  uint32_t used_ = 0;
  bool failed_ = false;
  Status status_;
};

}  // namespace vocabulor

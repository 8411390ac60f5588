#pragma once

// The run's output file: created or emptied through the platform layer (so the
// share check refuses a file that the source view holds), written through a
// buffer, so that a word costs a copy and not a system call.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "support/cancel_request.h"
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
  // A pipe or a device that stops taking bytes is waited on only until
  // `cancel` is requested (null: no request); the stream then fails with
  // stopped() set and drops what it holds.
  void stop_on(const CancelRequest* cancel) { cancel_ = cancel; }
  bool stopped() const { return stopped_; }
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
  Status write_some(const char* bytes, uint32_t count, uint32_t* put);
  void fail(const Status& status);

  static constexpr uint32_t kBufferSize = 64 * 1024;
  FileHandle file_ = kInvalidFile;
  bool owned_ = true;
  bool streaming_ = false;  // not a regular file: writes can wait on a reader
  const CancelRequest* cancel_ = nullptr;
  bool stopped_ = false;
  std::unique_ptr<char[]> buffer_;
  uint32_t used_ = 0;
  bool failed_ = false;
  Status status_;
};

}  // namespace vocabulor

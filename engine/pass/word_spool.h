#pragma once

// The new words of a counting run, in order of first appearance, kept in a
// temporary file until their counts are final. Memory stays one buffer
// whatever the vocabulary: the output stream's while writing, then one to read
// back.

#include <cstdint>
#include <memory>

#include "support/file_helpers.h"
#include "support/output_stream.h"
#include "support/status.h"

namespace vocabulor {

class WordSpool {
 public:
  // Takes the (nameless) temporary file that holds the words.
  explicit WordSpool(UniqueFile file);
  WordSpool(const WordSpool&) = delete;
  WordSpool& operator=(const WordSpool&) = delete;

  // Adds a word of 1..256 bytes. False (with status()) once a write failed.
  bool append(const char* word, uint32_t length);
  // Ends the writing and goes back to the first word. False on failure.
  bool rewind();
  // The next word into `word` (room for 257 bytes, zero-terminated) and its
  // length; 0 at the end, -1 on a read failure or a damaged record.
  int next(char* word, uint32_t* length);
  // The cause of the first failure; ok when none.
  const Status& status() const { return status_; }

 private:
  // Refills the buffer; false at the end of the file or on a failure.
  bool fill(bool* failed);
  bool fail(const Status& cause);

  static constexpr uint32_t kBufferSize = 64 * 1024;
  UniqueFile file_;
  OutputStream writer_;  // on file_, which it does not own; closed by rewind
  std::unique_ptr<uint8_t[]> buffer_;  // reading
  uint32_t used_ = 0;  // bytes in the buffer
  uint32_t read_at_ = 0;
  bool failed_ = false;
  Status status_;
};

}  // namespace vocabulor

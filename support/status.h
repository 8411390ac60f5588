#pragma once

// The outcome of an operation that can fail for a reason outside the program:
// what kind of failure it was, the system's own code and the text of its
// cause, all taken where the failure happened. An ok status carries nothing.
// The platform layer returns one from every operation that can fail, and the
// layers above pass it up instead of reading the system's error state later.

#include <cstdint>

namespace vocabulor {

// Kinds of failure that callers may act on; everything else is Failed.
enum class StatusCode : uint8_t {
  Ok,
  NotFound,   // no file or directory of that name
  InUse,      // another open of the file excludes this one
  NoSpace,    // the disk or the quota is full
  NoMemory,   // memory or address space ran out
  EmptyFile,  // a file that must hold bytes is empty
  TooLarge,   // a file or a name beyond what can be handled
  NotNew,     // a file that must be new already holds something
  Cancelled,  // stopped on request
  Failed,     // any other failure
};

class [[nodiscard]] Status {
 public:
  static constexpr uint32_t kTextCapacity = 128;

  Status() = default;  // ok

  // A failure the system reported with `system_code` (errno, or the last
  // error of the system's file calls). Kind and text come from the platform.
  static Status from_system(uint32_t system_code);
  // A failure with a cause of our own; `text` is that cause.
  static Status failure(StatusCode code, const char* text, uint32_t system_code = 0);

  bool ok() const { return code_ == StatusCode::Ok; }
  StatusCode code() const { return code_; }
  // The system's code of the failure; 0 for an ok status or a cause of our own.
  uint32_t system_code() const { return system_code_; }
  // The cause in words (UTF-8, one line, no final period); "" when ok.
  const char* text() const { return text_; }
  // A code the failing layer gives its own kinds of failure, for its callers
  // and tests to tell them apart (the index's IndexError); 0 when it gave none.
  uint8_t layer_code() const { return layer_code_; }
  Status with_layer_code(uint8_t code) const {
    Status status = *this;
    status.layer_code_ = code;
    return status;
  }

 private:
  StatusCode code_ = StatusCode::Ok;
  uint8_t layer_code_ = 0;
  uint32_t system_code_ = 0;
  char text_[kTextCapacity] = {};
};

}  // namespace vocabulor

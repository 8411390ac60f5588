#pragma once

#include <cstdint>

namespace vocabulor {

// Receives the scan's progress: the dialog's progress bar, the CLI's terminal
// bar, a recorder in tests. Calls are synchronous, on the scanning thread.
// Positions are bytes of the source, 64-bit; a range whose high end is 0
// has no known end (a stream), and its positions count the bytes read.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void set_range(uint64_t low, uint64_t high) = 0;
  virtual void set_position(uint64_t position) = 0;
};

}  // namespace vocabulor

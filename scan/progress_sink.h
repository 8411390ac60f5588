#pragma once

#include <cstdint>

namespace vocabulor {

// Receives the scan's progress: the dialog's progress bar, the CLI's terminal
// bar, a recorder in tests. Calls are synchronous, on the scanning thread.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void set_range(uint32_t low, uint32_t high) = 0;
  virtual void set_position(uint32_t position) = 0;
};

}  // namespace vocabulor

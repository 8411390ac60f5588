#pragma once

#include <cstdint>

namespace vocabulor {

// A sink of bytes, the target of PtrArray::serialize.
class ByteWriter {
 public:
  virtual ~ByteWriter() = default;
  // Takes `count` bytes from `bytes`. Reports nothing.
  virtual void write(const void* bytes, uint32_t count) = 0;
};

}  // namespace vocabulor

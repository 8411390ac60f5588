#pragma once

#include <cstdint>

namespace vocabulor {

// Bytes of physical memory of the machine; 0 when the system does not say.
uint64_t physical_memory_bytes();

}  // namespace vocabulor

#include <windows.h>

#include "support/large_block.h"

namespace vocabulor {

// Large pages need a privilege that a desktop user rarely holds, so the block
// is plain committed memory, which the system hands out zeroed.
bool LargeBlock::allocate(size_t size) {
  release();
  if (size == 0) return false;
  void* mapping = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (mapping == nullptr) return false;
  mapping_ = static_cast<uint8_t*>(mapping);
  mapping_size_ = size;
  data_ = mapping_;
  size_ = size;
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  page_ = huge_page_ = system.dwPageSize;
  return true;
}

void LargeBlock::release() {
  if (mapping_ != nullptr) VirtualFree(mapping_, 0, MEM_RELEASE);
  mapping_ = nullptr;
  mapping_size_ = 0;
  data_ = nullptr;
  size_ = 0;
  page_ = huge_page_ = 0;
}

}  // namespace vocabulor

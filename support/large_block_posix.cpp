#include "support/large_block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace vocabulor {
namespace {
constexpr size_t kHugePage = size_t{2} << 20;

// True when the kernel backs memory advised MADV_HUGEPAGE with huge pages:
// its transparent huge pages are "always" or "madvise", not "never".
bool huge_pages_on_advice() {
  std::FILE* file = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
  if (file == nullptr) return false;
  char mode[128] = {};
  const bool read = std::fgets(mode, sizeof mode, file) != nullptr;
  std::fclose(file);
  return read && std::strstr(mode, "[never]") == nullptr;
}
}  // namespace

bool LargeBlock::allocate(size_t size) {
  release();
  if (size == 0) return false;
  // Over-allocate so that the block can start on a huge-page boundary.
  const size_t mapping_size = size + kHugePage;
  if (mapping_size < size) return false;
  void* mapping = mmap(nullptr, mapping_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return false;
  mapping_ = static_cast<uint8_t*>(mapping);
  mapping_size_ = mapping_size;
  const auto address = reinterpret_cast<uintptr_t>(mapping_);
  data_ = reinterpret_cast<uint8_t*>((address + kHugePage - 1) & ~(kHugePage - 1));
  size_ = size;
  // Only a hint: without huge pages the block works the same.
  const bool advised = madvise(data_, size_, MADV_HUGEPAGE) == 0;
  page_ = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  huge_page_ = advised && huge_pages_on_advice() ? kHugePage : page_;
  return true;
}

void LargeBlock::release() {
  if (mapping_ != nullptr) munmap(mapping_, mapping_size_);
  mapping_ = nullptr;
  mapping_size_ = 0;
  data_ = nullptr;
  size_ = 0;
  page_ = huge_page_ = 0;
}

}  // namespace vocabulor

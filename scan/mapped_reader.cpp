#include "scan/mapped_reader.h"

#include <cstring>

#include "scan/scan_progress.h"
#include "support/platform_files.h"

namespace vocabulor {

Status MappedReader::read(uint8_t* buffer, uint32_t count, uint32_t* got) {
  const uint64_t left = size_ - done_;
  *got = static_cast<uint32_t>(left < count ? left : count);
  std::memcpy(buffer, base_ + done_, *got);
  done_ += *got;
  if (done_ - released_ >= ScanProgress::kReleaseStep) {
    const uint64_t through = done_ - done_ % ScanProgress::kReleaseStep;
    platform_release_range(base_, released_, through - released_);
    released_ = through;
  }
  return Status();
}

uint64_t MappedReader::bytes_held() const {
  return size_ < ScanProgress::kReleaseStep ? size_ : ScanProgress::kReleaseStep;
}

}  // namespace vocabulor

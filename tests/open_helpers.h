#pragma once

// Opening files through the platform layer in the platform tests.

#include <string>

#include "support/platform_files.h"

namespace vocabulor::testing {

inline OpenOptions reading() { return OpenOptions{FileAccess::Read, Disposition::OpenExisting, true}; }
inline OpenOptions creating() { return OpenOptions{FileAccess::Write, Disposition::CreateAlways, true}; }

// The status of opening `path`; the handle, if any, is closed at once.
inline Status try_open(const std::string& path, const OpenOptions& options) {
  FileHandle file = kInvalidFile;
  Status status = platform_open(path.c_str(), options, &file);
  if (status.ok()) {
    EXPECT_TRUE(platform_close(file).ok());
  }
  return status;
}

// The handle of `path` opened, or kInvalidFile.
inline FileHandle open_or_invalid(const std::string& path, const OpenOptions& options) {
  FileHandle file = kInvalidFile;
  return platform_open(path.c_str(), options, &file).ok() ? file : kInvalidFile;
}

}  // namespace vocabulor::testing

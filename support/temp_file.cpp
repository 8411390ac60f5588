#include "support/temp_file.h"

#include <cstring>

namespace vocabulor {

Status prepare_temp_directory(char (&directory)[kPathBufferSize]) {
  memset(directory, 0, sizeof directory);
  return platform_temp_directory(directory, kPathBufferSize - 1);
}

Status make_temp_file(const char* directory, const char* prefix, UniqueFile* file) {
  FileHandle handle = kInvalidFile;
  Status status = platform_make_temp_file(directory, prefix, &handle);
  if (status.ok()) (void)file->reset(handle);  // the file held before is not ours to report on
  return status;
}

}  // namespace vocabulor

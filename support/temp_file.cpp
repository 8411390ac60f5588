#include "support/temp_file.h"

#include <cstring>

namespace vocabulor {

Status prepare_temp_directory(char (&directory)[kPathBufferSize]) {
  memset(directory, 0, sizeof directory);
  Status status = platform_temp_directory(directory, kPathBufferSize - 1);
  if (!status.ok()) return status;
  const Status made = make_directory_path(directory);
  if (!platform_is_directory(directory)) {
    if (!made.ok()) return made;
    return Status::failure(StatusCode::NotFound, "The temporary directory cannot be made");
  }
  return Status();
}

Status make_temp_file(const char* directory, const char* prefix, UniqueFile* file) {
  FileHandle handle = kInvalidFile;
  Status status = platform_make_temp_file(directory, prefix, &handle);
  if (status.ok()) file->reset(handle);
  return status;
}

}  // namespace vocabulor

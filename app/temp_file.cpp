/*
 * Makes and deletes uniquely named temporary files, and finds the directory that holds them.
 */
#include "app/temp_file.h"

#include <cerrno>
#include <cstring>

#include "support/file_helpers.h"
#include "support/platform_files.h"

namespace vocabulor {

bool TempFile::create(const char* directory, const char* prefix) {
  remove();
  created_ = platform_make_temp_file(directory, prefix, name_, kNameCapacity);
  return created_;
}

void TempFile::remove() {
  if (!created_) return;
  // A name that is already gone (ENOENT) also counts as removed; on any other failure created_
  // stays set so a later call or the destructor tries again.
  if (platform_delete(name_) || errno == ENOENT) created_ = false;
}

bool prepare_temp_directory(char (&directory)[TempFile::kNameCapacity]) {
  // Zeroing first keeps the result terminated, since one byte is held back from the platform call.
  memset(directory, 0, sizeof directory);
  if (platform_temp_directory(directory, TempFile::kNameCapacity - 1) == 0) return false;
  make_directory_path(directory);
  return platform_is_directory(directory);
}

}  // namespace vocabulor

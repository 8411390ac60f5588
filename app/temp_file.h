#pragma once

// A new, empty, uniquely named file in the temporary directory whose name
// begins with a given prefix. The file is deleted when the object goes at the
// latest, so a run leaves none behind on any path.

#include <cstdint>

namespace vocabulor {

class TempFile {
 public:
  static constexpr uint32_t kNameCapacity = 261;

  TempFile() = default;
  ~TempFile() { remove(); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Makes the file in `directory` (which ends in a separator). False when no
  // such file could be made.
  bool create(const char* directory, const char* prefix);
  // Deletes the name now. An open handle keeps the file itself alive until it
  // is closed, so a run that removes the names right after opening its files
  // leaves nothing behind even when it is killed. A failed delete is tried
  // again by the destructor.
  void remove();
  const char* name() const { return name_; }
  bool exists() const { return created_; }

 private:
  char name_[kNameCapacity] = {};
  bool created_ = false;
};

// Fills `directory` with the temporary directory (trailing separator included)
// and makes sure every directory of it exists. False when there is none.
bool prepare_temp_directory(char (&directory)[TempFile::kNameCapacity]);

}  // namespace vocabulor

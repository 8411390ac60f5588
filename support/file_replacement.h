#pragma once

// Replacing a file only with a complete one: the new content goes to a new
// file beside the target, which is renamed over the target in one step once
// complete. Also the identity of a file (which file a name reaches), so that
// two names are compared by what they reach and not by their spelling.

#include <cstdint>
#include <string>

#include "support/platform_files.h"
#include "support/status.h"

namespace vocabulor {

// The file itself: device and inode on POSIX, volume serial and file index
// on Windows.
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file a path reaches, following links. NotFound when
// nothing is there.
Status path_identity(const char* path, FileIdentity* identity);
// The identity of an open file.
Status handle_identity(FileHandle file, FileIdentity* identity);

enum class TargetKind {
  Missing,  // nothing there yet: a new file is made
  Regular,  // a regular file: replaced by a complete one
  Other,    // a device, a FIFO, a terminal: written in place, never removed
};

// Where writing to `path` lands: the path itself, or the file its chain of
// symbolic links ends at (which may not exist yet), and what is there. A
// directory fails.
Status resolve_target(const char* path, std::string* target, TargetKind* kind);

// Ok when `target` may be replaced: it is missing, or no open through the
// platform layer holds it (a source another run reads); InUse otherwise.
Status check_replaceable(const std::string& target);

// Makes a new, empty file in the directory of `target`, exclusively and
// owner-only, named ".vocabulor-" and six characters, open for writing;
// *name is its path.
Status make_sibling_file(const std::string& target, FileHandle* file, std::string* name);
// Gives the new file the permissions a newly created file gets, writes it
// through to the disk, closes it and renames it over `target` in one step,
// unless check_replaceable refuses.
// The handle is closed also on a failure; the file `name` then stays.
Status replace_with(FileHandle file, const std::string& name, const std::string& target);

// Owns a file made beside a target until it replaces the target: on every
// other path out (a failure, a stop) the new file is removed and the target
// stays as it was.
class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement() { abandon(); }
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Makes the new file beside `target` (a path from resolve_target), once
  // check_replaceable allows.
  Status begin(const std::string& target);
  // The new file's handle, for writing; kInvalidFile before begin.
  FileHandle file() const { return file_; }
  // Replaces the target with the new file. After a failure nothing of the
  // new file is left.
  Status commit();
  // Closes and removes the new file, if one is held.
  void abandon();

 private:
  FileHandle file_ = kInvalidFile;
  std::string name_;
  std::string target_;
};

}  // namespace vocabulor

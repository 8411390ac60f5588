#include "support/file_replacement.h"

namespace vocabulor {

Status FileReplacement::begin(const std::string& target) {
  abandon();
  Status status = check_replaceable(target);
  if (!status.ok()) return status;
  FileHandle file = kInvalidFile;
  std::string name;
  status = make_sibling_file(target, &file, &name);
  if (!status.ok()) return status;
  file_ = file;
  name_ = name;
  target_ = target;
  return Status();
}

Status FileReplacement::commit() {
  if (file_ == kInvalidFile) return Status::failure(StatusCode::Failed, "No new file to put in place");
  const FileHandle file = file_;
  file_ = kInvalidFile;  // replace_with closes it on every path
  Status status = replace_with(file, name_, target_);
  // The failure to report is the replacement's; a companion that cannot be
  // removed as well has nothing more to tell.
  if (!status.ok()) (void)platform_delete(name_.c_str());
  name_.clear();
  return status;
}

void FileReplacement::abandon() {
  if (file_ == kInvalidFile) return;
  // Abandoning is the way out of a failure already reported.
  (void)platform_close(file_);
  file_ = kInvalidFile;
  (void)platform_delete(name_.c_str());
  name_.clear();
}

}  // namespace vocabulor

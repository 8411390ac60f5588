#pragma once

// A read-only mapping of a source file, read in place through views of
// bounded size (support/mapped_view.h): nothing of the file is read into a
// buffer, and a file of any size opens in any process. While the view is
// open the file is held shared for reading only, so no other opener can
// write, truncate or replace it.

#include <cstdint>

#include "support/mapped_view.h"
#include "support/platform_files.h"

namespace vocabulor {

class SourceView {
 public:
  SourceView() = default;
  // Closes the view; the result is ignored.
  virtual ~SourceView();
  SourceView(const SourceView&) = delete;
  SourceView& operator=(const SourceView&) = delete;

  // Opens the file at `path` and maps it read-only, closing a view that is
  // open first. Fails, holding nothing and with the cause in status(), for a
  // missing or unreadable file, a directory, an empty file (EmptyFile) or a
  // mapping the system refuses.
  bool open(const char* path);
  // As open, for a file already open for reading (standard input, a file
  // opened and sized by the caller: `size`, when not kSizeNotAsked); the view
  // owns the handle from now on, also on failure.
  static constexpr uint64_t kSizeNotAsked = UINT64_MAX;
  bool adopt(FileHandle file, uint64_t size = kSizeNotAsked);
  // Releases the mapping, then the file. True when the view is closed
  // afterwards (also when it was closed already); false with the cause in
  // status() when the system refused a release, the view staying open.
  bool close();
  // The cause of the last failed open or close; ok when none has failed.
  const Status& status() const { return status_; }

  bool is_open() const { return is_open_; }
  // The file's size in bytes, or 0 when closed.
  uint64_t size() const { return is_open_ ? size_ : 0; }
  // The mapping that views of the file are mapped from (closed when the
  // view is). A view mapped from it stays readable after a close.
  const FileMapping& mapping() const { return mapping_; }
  // Maps [offset, offset + length) of the file into `view`.
  [[nodiscard]] Status map(uint64_t offset, uint64_t length, MappedView& view) const {
    return view.map(mapping_, offset, length);
  }

 private:
  // Records the cause, releases what an open acquired, fails.
  bool fail_open(const Status& cause);
  // Maps file_; the second half of open and adopt.
  bool map_file(uint64_t size);

  FileHandle file_ = kInvalidFile;
  FileMapping mapping_;
  uint64_t size_ = 0;
  bool is_open_ = false;
  Status status_;
};

}  // namespace vocabulor

#pragma once

// A read-only view of a whole source file, mapped in place: nothing of the
// file is read into a buffer. While the view is open the file is held shared
// for reading only, so no other opener can write, truncate or replace it.

#include <cstdint>

#include "support/platform_files.h"

namespace vocabulor {

class SourceView {
 public:
  SourceView() = default;
  // Closes the view; the result is ignored.
  virtual ~SourceView();
  SourceView(const SourceView&) = delete;
  SourceView& operator=(const SourceView&) = delete;

  // Maps the whole file at `path` read-only, closing a view that is open
  // first. True when every byte is mapped. Fails, holding nothing and with
  // the cause in status(), for a missing or unreadable file, a directory, an
  // empty file (EmptyFile), a file larger than the address space (TooLarge)
  // or a mapping the system refuses (NoMemory where the address space has
  // no room for it).
  bool open(const char* path);
  // As open, for a file already open for reading (standard input, a file
  // opened and sized by the caller: `size`, when not kSizeNotAsked); the view
  // owns the handle from now on, also on failure.
  static constexpr uint64_t kSizeNotAsked = UINT64_MAX;
  bool adopt(FileHandle file, uint64_t size = kSizeNotAsked);
  // Releases the view, then the mapping, then the file. True when the view is
  // closed afterwards (also when it was closed already); false with the cause
  // in status() when the system refused a release, the view staying open.
  bool close();
  // The cause of the last failed open or close; ok when none has failed.
  const Status& status() const { return status_; }

  bool is_open() const { return is_open_; }
  // First byte of the file, or null when closed.
  const uint8_t* base() const { return is_open_ ? base_ : nullptr; }
  // The file's size in bytes, or 0 when closed.
  uint64_t size() const { return is_open_ ? size_ : 0; }

 private:
  // Records the cause, releases what an open acquired, fails.
  bool fail_open(const Status& cause);
  // Maps all of file_; the second half of open and adopt.
  bool map_whole_file(uint64_t size);

  FileHandle file_ = kInvalidFile;
  // POSIX has no mapping object apart from the mapped range itself: the
  // range's length stands for it (0 when none is held).
  uint64_t mapping_length_ = 0;
  uint64_t size_ = 0;
  const uint8_t* base_ = nullptr;
  bool is_open_ = false;
  Status status_;
};

}  // namespace vocabulor

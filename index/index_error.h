#pragma once

#include <cstdint>

#include "support/status.h"

namespace vocabulor {

// Codes left in BTreeHandle::last_error by a failed index operation. The
// numbering is fixed (1 and 5 are unused); None is the value before any failure.
enum class IndexError : uint32_t {
  None = 0,
  DuplicateKey = 2,      // the key is already stored and duplicates are refused
  BadParameters = 3,     // open_index: the configuration cannot describe an index
  CannotCreate = 4,      // open_index: the new file could not be made or first written
  IoError = 6,           // a page read or write failed, or a page read is not a page
  OutOfMemory = 7,       // open_index: the index memory could not be allocated
  NotClosedCleanly = 8,  // open_index: the existing file was left in use
  NullKey = 9,           // insert_key was given no key
  NoCurrentIndex = 10,   // the handle has no open index to work on
};

// The code as a failure with a cause of the index's own, for a failure the
// system did not explain.
Status index_error_status(IndexError code);

}  // namespace vocabulor

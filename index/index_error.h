#pragma once

#include <cstdint>

#include "support/status.h"

namespace vocabulor {

// The kinds of failure of the index's operations, carried in the Status they
// return (index_error reads them back). The numbering is fixed (1, 2 and 5
// are unused); None is no failure of the index's own kind.
enum class IndexError : uint8_t {
  None = 0,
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

// `cause` as a failure of the index of kind `code`.
inline Status index_failure(IndexError code, const Status& cause) {
  return cause.with_layer_code(static_cast<uint8_t>(code));
}

// The index's kind of the failure `status`; None when ok.
inline IndexError index_error(const Status& status) { return static_cast<IndexError>(status.layer_code()); }

}  // namespace vocabulor

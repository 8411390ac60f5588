#pragma once

// Opening a path that is to be read to its end, as a source or a stop-word
// file is: a regular file through the platform layer (its share rules
// apply), anything else (a FIFO, a device, a file that reports no size) as a
// stream, whose writer the reads wait for.

#include <cstdint>

#include "scan/handle_reader.h"
#include "support/cancel_request.h"
#include "support/file_helpers.h"
#include "support/status.h"

namespace vocabulor {

// Opens `path` for reading into *file, and gives its size in *size:
// HandleReader::kUnknownSize for a stream, of which nothing is read yet.
// Fails with StatusCode::Cancelled when the open of a stream was interrupted
// by a stop that `cancel` (may be null) asks for.
[[nodiscard]] Status open_for_reading(const char* path, const CancelRequest* cancel, UniqueFile* file,
                                      uint64_t* size);

}  // namespace vocabulor

/*
 * Opens a path either as a stream, when is_stream_path says so, or as a regular file whose size
 * comes from the platform. *size is kUnknownSize for a stream, and it stays so when the platform
 * open fails.
 */
#include "scan/open_for_reading.h"

#include "support/platform_files.h"
#include "support/process_streams.h"

namespace vocabulor {
namespace {

Status open_as_stream(const char* path, const CancelRequest* cancel, UniqueFile* file) {
  FileHandle stream = kInvalidFile;
  bool interrupted = false;
  const Status status = open_stream(path, &stream, &interrupted);
  *file = UniqueFile(stream);
  // An interrupted open becomes Cancelled only when a stop was asked for; otherwise open_stream's
  // own status stands.
  if (interrupted && cancel != nullptr && cancel->requested()) {
    return Status::failure(StatusCode::Cancelled, "Stopped");
  }
  return status;
}

}  // namespace

Status open_for_reading(const char* path, const CancelRequest* cancel, UniqueFile* file, uint64_t* size) {
  *size = HandleReader::kUnknownSize;
  if (is_stream_path(path)) return open_as_stream(path, cancel, file);
  OpenOptions options;
  options.access = FileAccess::Read;
  FileHandle opened = kInvalidFile;
  const Status status = platform_open(path, options, &opened);
  if (!status.ok()) return status;
  *file = UniqueFile(opened);
  return platform_size(opened, size);
}

}  // namespace vocabulor

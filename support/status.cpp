/*
 * Builds failing statuses; both factories turn an Ok code into Failed, so a status returned as a
 * failure never reads as ok.
 */
#include "support/status.h"

#include <cstring>

#include "support/platform_files.h"

namespace vocabulor {

Status Status::from_system(uint32_t system_code) {
  Status status;
  status.code_ = platform_error_kind(system_code);
  // A failure without a code is still a failure.
  if (status.code_ == StatusCode::Ok) status.code_ = StatusCode::Failed;
  status.system_code_ = system_code;
  platform_error_text(system_code, status.text_, kTextCapacity);
  return status;
}

Status Status::failure(StatusCode code, const char* text, uint32_t system_code) {
  Status status;
  status.code_ = code == StatusCode::Ok ? StatusCode::Failed : code;
  status.system_code_ = system_code;
  if (text != nullptr) {
    // Copying at most capacity minus 1 bytes leaves the zeroed last byte, so a long text is cut at
    // 127 characters and stays terminated.
    std::strncpy(status.text_, text, kTextCapacity - 1);
  }
  return status;
}

}  // namespace vocabulor

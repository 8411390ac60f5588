// Status values from the POSIX system's codes (errno) and texts.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "support/status.h"

namespace vocabulor {
namespace {

struct SystemCase {
  int system_code;
  StatusCode code;
};

// Codes with their own kind map to it; EACCES and 0 fall back to Failed, and even 0 gives a
// failure. The system code is kept as given, and the text is never empty; for ENOENT it is
// strerror's text.
TEST(SupportStatus, SystemFailuresTakeTheSystemsKindAndText) {
  const SystemCase cases[] = {
      {ENOENT, StatusCode::NotFound}, {ENOSPC, StatusCode::NoSpace}, {ENOMEM, StatusCode::NoMemory},
      {EFBIG, StatusCode::TooLarge},  {EACCES, StatusCode::Failed},  {0, StatusCode::Failed},
  };
  for (const SystemCase& c : cases) {
    Status status = Status::from_system(static_cast<uint32_t>(c.system_code));
    EXPECT_FALSE(status.ok()) << c.system_code;
    EXPECT_EQ(status.code(), c.code) << c.system_code;
    EXPECT_EQ(status.system_code(), static_cast<uint32_t>(c.system_code));
    EXPECT_STRNE(status.text(), "") << c.system_code;
  }
  EXPECT_STREQ(Status::from_system(ENOENT).text(), strerror(ENOENT));
}

}  // namespace
}  // namespace vocabulor

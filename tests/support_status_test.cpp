#include "support/status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace vocabulor {
namespace {

TEST(SupportStatus, DefaultIsOkAndCarriesNothing) {
  Status status;
  EXPECT_TRUE(status.ok());
  EXPECT_EQ(status.code(), StatusCode::Ok);
  EXPECT_EQ(status.system_code(), 0u);
  EXPECT_STREQ(status.text(), "");
}

struct SystemCase {
  int system_code;
  StatusCode code;
};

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

TEST(SupportStatus, OwnCausesKeepTheirTextCutToFit) {
  Status empty = Status::failure(StatusCode::EmptyFile, "The file is empty");
  EXPECT_EQ(empty.code(), StatusCode::EmptyFile);
  EXPECT_STREQ(empty.text(), "The file is empty");
  // An ok code cannot make a failure pass for a success.
  EXPECT_FALSE(Status::failure(StatusCode::Ok, "odd").ok());
  std::string long_text(300, 'x');
  Status cut = Status::failure(StatusCode::Failed, long_text.c_str());
  EXPECT_EQ(std::string(cut.text()), long_text.substr(0, Status::kTextCapacity - 1));
}

}  // namespace
}  // namespace vocabulor

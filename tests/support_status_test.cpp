/*
 * Checks Status values that carry no system code: a default Status is ok with code Ok, no system
 * code and empty text, while failure keeps its code and its text, cut to fit.
 */
#include "support/status.h"

#include <gtest/gtest.h>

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

// A 300-character text is cut to kTextCapacity - 1 characters, which leaves room for the
// terminator.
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

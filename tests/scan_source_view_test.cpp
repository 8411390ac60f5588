#include "scan/source_view.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "support/file_faults.h"
#include "support/os_error.h"
#include "support/platform_files.h"

namespace vocabulor {
namespace {

class SourceViewTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(platform_temp_directory(dir_, sizeof dir_), 0u); }
  void TearDown() override {
    for (const std::string& path : made_) platform_delete(path.c_str());
  }

  // A new temporary file holding `bytes`; deleted after the test.
  std::string make_file(const std::string& bytes) {
    char path[261];
    EXPECT_TRUE(platform_make_temp_file(dir_, "view", path, sizeof path));
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    made_.emplace_back(path);
    return path;
  }

  // Whether another opener could write the file now, i.e. nobody holds it.
  static bool writable_by_others(const std::string& path) {
    OpenOptions options;
    options.access = FileAccess::ReadWrite;
    options.disposition = Disposition::OpenExisting;
    FileHandle file = platform_open(path.c_str(), options);
    if (file == kInvalidFile) return false;
    platform_close(file);
    return true;
  }

  static void expect_closed(const SourceView& view) {
    EXPECT_FALSE(view.is_open());
    EXPECT_EQ(view.base(), nullptr);
    EXPECT_EQ(view.size(), 0u);
  }

  char dir_[261] = {};
  std::vector<std::string> made_;
};

struct RefusedCase {
  const char* name;
  int kind;  // 0 missing, 1 empty, 2 directory
  uint32_t error;
};

class RefusedOpenTest : public SourceViewTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedOpenTest, FailsHoldingNothingWithTheSystemCode) {
  const RefusedCase& c = GetParam();
  std::string path;
  switch (c.kind) {
    case 0: path = std::string(dir_) + "vocabulor-no-such-file-here"; break;
    case 1: path = make_file(""); break;
    case 2: path = dir_; break;
  }
  SourceView view;
  last_os_error = 0;
  EXPECT_FALSE(view.open(path.c_str()));
  EXPECT_EQ(last_os_error, c.error);
  expect_closed(view);
  if (c.kind == 1) {
    EXPECT_TRUE(writable_by_others(path));
  }
  EXPECT_TRUE(view.close());
}

INSTANTIATE_TEST_SUITE_P(Sources, RefusedOpenTest,
                         ::testing::Values(RefusedCase{"Missing", 0, ENOENT},
                                           RefusedCase{"Empty", 1, EINVAL},
                                           RefusedCase{"Directory", 2, EISDIR}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SourceViewTest, OneByteFileMapsThatByte) {
  std::string path = make_file("Z");
  SourceView view;
  ASSERT_TRUE(view.open(path.c_str()));
  EXPECT_TRUE(view.is_open());
  EXPECT_EQ(view.size(), 1u);
  ASSERT_NE(view.base(), nullptr);
  EXPECT_EQ(view.base()[0], 'Z');
}

TEST_F(SourceViewTest, ViewShowsEveryByteAndHoldsTheFileUntilClosed) {
  std::string bytes;
  for (int i = 0; i < 70000; ++i) bytes.push_back(static_cast<char>(i * 7 + i / 256));
  std::string path = make_file(bytes);
  SourceView view;
  ASSERT_TRUE(view.open(path.c_str()));
  ASSERT_EQ(view.size(), bytes.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.base()), view.size()), bytes);
  EXPECT_FALSE(writable_by_others(path));

  EXPECT_TRUE(view.close());
  expect_closed(view);
  EXPECT_TRUE(writable_by_others(path));
  EXPECT_TRUE(view.close()) << "closing twice is harmless";
  expect_closed(view);
}

TEST_F(SourceViewTest, ReopenReleasesTheFirstFile) {
  std::string first = make_file("first");
  std::string second = make_file("second!");
  SourceView view;
  ASSERT_TRUE(view.open(first.c_str()));
  ASSERT_TRUE(view.open(second.c_str()));
  EXPECT_EQ(view.size(), 7u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.base()), 7), "second!");

  OpenOptions rewrite;
  rewrite.access = FileAccess::ReadWrite;
  rewrite.disposition = Disposition::CreateAlways;
  FileHandle file = platform_open(first.c_str(), rewrite);
  EXPECT_NE(file, kInvalidFile);
  platform_close(file);
  EXPECT_FALSE(writable_by_others(second));
}

TEST_F(SourceViewTest, FailedReopenLeavesNothingOpen) {
  std::string first = make_file("first");
  SourceView view;
  ASSERT_TRUE(view.open(first.c_str()));
  EXPECT_FALSE(view.open((std::string(dir_) + "vocabulor-no-such-file-here").c_str()));
  expect_closed(view);
  EXPECT_TRUE(writable_by_others(first));
}

TEST_F(SourceViewTest, RefusedMappingReleasesTheFile) {
  std::string path = make_file("some text");
  SourceView view;
  CountingFaultHook hook(1, FaultAction::Fail, true, FileOp::Map);
  {
    ScopedFileFaults faults(&hook);
    last_os_error = 0;
    EXPECT_FALSE(view.open(path.c_str()));
  }
  EXPECT_TRUE(hook.fired());
  EXPECT_EQ(last_os_error, static_cast<uint32_t>(ENOMEM));
  expect_closed(view);
  EXPECT_TRUE(writable_by_others(path));
}

TEST_F(SourceViewTest, RefusedUnmapKeepsTheViewOpenUntilACloseSucceeds) {
  std::string path = make_file("some text");
  SourceView view;
  ASSERT_TRUE(view.open(path.c_str()));
  CountingFaultHook hook(1, FaultAction::Fail, true, FileOp::Unmap);
  {
    ScopedFileFaults faults(&hook);
    last_os_error = 0;
    EXPECT_FALSE(view.close());
  }
  EXPECT_EQ(last_os_error, static_cast<uint32_t>(EINVAL));
  EXPECT_TRUE(view.is_open());
  EXPECT_EQ(view.base()[0], 's');
  EXPECT_FALSE(writable_by_others(path));

  EXPECT_TRUE(view.close());
  expect_closed(view);
  EXPECT_TRUE(writable_by_others(path));
}

TEST_F(SourceViewTest, RefusedFileCloseIsReportedAndASecondCloseFinishes) {
  std::string path = make_file("some text");
  SourceView view;
  ASSERT_TRUE(view.open(path.c_str()));
  CountingFaultHook hook(1, FaultAction::Fail, true, FileOp::Close);
  {
    ScopedFileFaults faults(&hook);
    EXPECT_FALSE(view.close());
  }
  EXPECT_EQ(view.base(), nullptr) << "the mapping went before the file";
  EXPECT_TRUE(view.close());
  expect_closed(view);
}

}  // namespace
}  // namespace vocabulor

#include "scan/source_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_faults.h"
#include "support/mapped_view.h"
#include "support/platform_files.h"
#include "temp_dir.h"

namespace vocabulor {
namespace {

class SourceViewTest : public ::testing::Test {
 protected:
  // A new file holding `bytes` in the test's directory.
  std::string make_file(const std::string& bytes) {
    std::string path = dir_.file("view" + std::to_string(made_++));
    testing::write_file(path, bytes);
    return path;
  }

  // Whether another opener could write the file now, i.e. nobody holds it.
  static bool writable_by_others(const std::string& path) {
    OpenOptions options;
    options.access = FileAccess::ReadWrite;
    options.disposition = Disposition::OpenExisting;
    FileHandle file = kInvalidFile;
    if (!platform_open(path.c_str(), options, &file).ok()) return false;
    EXPECT_TRUE(platform_close(file).ok());
    return true;
  }

  static void expect_closed(const SourceView& view) {
    EXPECT_FALSE(view.is_open());
    EXPECT_FALSE(view.mapping().is_open());
    EXPECT_EQ(view.size(), 0u);
  }

  // The bytes [offset, offset + length) of an open view.
  static std::string bytes_of(const SourceView& view, uint64_t offset, uint64_t length) {
    MappedView mapped;
    const Status status = view.map(offset, length, mapped);
    EXPECT_TRUE(status.ok()) << status.text();
    if (!status.ok()) return "";
    return std::string(reinterpret_cast<const char*>(mapped.bytes()), length);
  }

  testing::TempDir dir_;
  int made_ = 0;
};

struct RefusedCase {
  const char* name;
  int kind;  // 0 missing, 1 empty, 2 directory
  StatusCode code;
};

class RefusedOpenTest : public SourceViewTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedOpenTest, FailsHoldingNothingWithTheCause) {
  const RefusedCase& c = GetParam();
  std::string path;
  switch (c.kind) {
    case 0: path = dir_.file("vocabulor-no-such-file-here"); break;
    case 1: path = make_file(""); break;
    case 2: path = dir_.path(); break;
  }
  SourceView view;
  EXPECT_FALSE(view.open(path.c_str()));
  EXPECT_EQ(view.status().code(), c.code);
  EXPECT_STRNE(view.status().text(), "");
  expect_closed(view);
  if (c.kind == 1) {
    EXPECT_TRUE(writable_by_others(path));
  }
  EXPECT_TRUE(view.close());
}

INSTANTIATE_TEST_SUITE_P(Sources, RefusedOpenTest,
                         ::testing::Values(RefusedCase{"Missing", 0, StatusCode::NotFound},
                                           RefusedCase{"Empty", 1, StatusCode::EmptyFile},
                                           RefusedCase{"Directory", 2, StatusCode::Failed}),
                         [](const auto& param) { return std::string(param.param.name); });

// A file of 4 GiB or more opens in any process, its full size reported, and
// its last bytes map as a view of their own.
TEST_F(SourceViewTest, FileOfFourGiBOrMoreOpensAndMapsItsLastBytes) {
  const uint64_t size = (uint64_t{1} << 32) + 7;
  const std::string path = make_file("");
  std::filesystem::resize_file(path, size);  // sparse: no disk space used
  SourceView view;
  ASSERT_TRUE(view.open(path.c_str())) << view.status().text();
  EXPECT_EQ(view.size(), size);
  EXPECT_EQ(bytes_of(view, size - 3, 3), std::string(3, '\0'));
  EXPECT_TRUE(view.close());
}

TEST_F(SourceViewTest, OneByteFileMapsThatByte) {
  std::string path = make_file("Z");
  SourceView view;
  ASSERT_TRUE(view.open(path.c_str()));
  EXPECT_TRUE(view.is_open());
  EXPECT_EQ(view.size(), 1u);
  EXPECT_EQ(bytes_of(view, 0, 1), "Z");
}

TEST_F(SourceViewTest, ViewShowsEveryByteAndHoldsTheFileUntilClosed) {
  std::string bytes;
  for (int i = 0; i < 70000; ++i) bytes.push_back(static_cast<char>(i * 7 + i / 256));
  std::string path = make_file(bytes);
  SourceView view;
  ASSERT_TRUE(view.open(path.c_str()));
  ASSERT_EQ(view.size(), bytes.size());
  EXPECT_EQ(bytes_of(view, 0, view.size()), bytes);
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
  EXPECT_EQ(bytes_of(view, 0, 7), "second!");

  OpenOptions rewrite;
  rewrite.access = FileAccess::ReadWrite;
  rewrite.disposition = Disposition::CreateAlways;
  FileHandle file = kInvalidFile;
  EXPECT_TRUE(platform_open(first.c_str(), rewrite, &file).ok());
  EXPECT_TRUE(platform_close(file).ok());
  EXPECT_FALSE(writable_by_others(second));
}

TEST_F(SourceViewTest, FailedReopenLeavesNothingOpen) {
  std::string first = make_file("first");
  SourceView view;
  ASSERT_TRUE(view.open(first.c_str()));
  EXPECT_FALSE(view.open(dir_.file("vocabulor-no-such-file-here").c_str()));
  expect_closed(view);
  EXPECT_TRUE(writable_by_others(first));
}

struct RefusedReleaseCase {
  const char* name;
  FileOp op;
  bool during_open;   // the refusal hits the open; otherwise the first close
  StatusCode code;    // the view's status afterwards
  bool still_mapped;  // the bytes stay readable after the refusal
  bool still_held;    // the file stays held against writers after it
};

class RefusedReleaseTest : public SourceViewTest,
                           public ::testing::WithParamInterface<RefusedReleaseCase> {};

// A refusal of the system fails the call with its code and leaves the view
// in a state that the next close finishes.
TEST_P(RefusedReleaseTest, FailsWithTheCodeAndTheNextCloseFinishes) {
  const RefusedReleaseCase& c = GetParam();
  std::string path = make_file("some text");
  SourceView view;
  if (!c.during_open) {
    ASSERT_TRUE(view.open(path.c_str()));
  }
  CountingFaultHook hook(1, FaultAction::Fail, true, c.op);
  {
    ScopedFileFaults faults(&hook);
    EXPECT_FALSE(c.during_open ? view.open(path.c_str()) : view.close());
  }
  EXPECT_TRUE(hook.fired());
  EXPECT_EQ(view.status().code(), c.code);
  EXPECT_EQ(view.mapping().is_open(), c.still_mapped);
  if (c.still_mapped) {
    EXPECT_EQ(bytes_of(view, 0, 1), "s");
  }
  EXPECT_EQ(writable_by_others(path), !c.still_held);

  EXPECT_TRUE(view.close());
  expect_closed(view);
  EXPECT_TRUE(writable_by_others(path));
}

// A close releases the mapping before it closes the file.
INSTANTIATE_TEST_SUITE_P(
    Operations, RefusedReleaseTest,
    ::testing::Values(
        RefusedReleaseCase{"MappingAtOpen", FileOp::Map, true, StatusCode::NoMemory, false, false},
        RefusedReleaseCase{"FileCloseAtClose", FileOp::Close, false, StatusCode::Failed, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace vocabulor

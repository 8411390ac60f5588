/*
 * Tests the cross-platform file layer through its public calls: share-mode refusals, open errors,
 * exact and positional transfers, recursive directory creation, mapped views over a `FileMapping`,
 * and the instance lock. Each test keeps its files inside a `TempDir`. Fault tests install a
 * `CountingFaultHook` through a `ScopedFileFaults` for one block; they check what the failed call
 * left behind and whether the next call of the same kind succeeds. The mapped-view tests share a
 * fixture that writes a file a few alignment units long and opens one mapping over all of it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "support/file_faults.h"
#include "support/file_helpers.h"
#include "support/instance_lock.h"
#include "support/mapped_view.h"
#include "support/mapping_guard.h"
#include "support/path_limit.h"
#include "support/platform_files.h"
#include "support/testing/test_host.h"
#include "open_helpers.h"
#include "temp_dir.h"

namespace vocabulor {
namespace {

using testing::creating;
using testing::open_or_invalid;
using testing::read_file;
using testing::reading;
using testing::try_open;
using testing::TempDir;
using testing::write_file;

TEST(SupportShareModes, WriterIsRefusedWhileAReaderHoldsTheFileAndTheFileIsUnchanged) {
  TempDir dir;
  std::string source = dir.file("source.txt");
  write_file(source, "precious words");
  FileHandle reader = open_or_invalid(source, reading());
  ASSERT_NE(reader, kInvalidFile);

  EXPECT_EQ(try_open(source, creating()).code(), StatusCode::InUse);
  FileHandle refused = kInvalidFile;
  // `CreateAlways` would truncate, so it is refused like `creating()`, and the out-handle stays
  // invalid.
  EXPECT_EQ(open_file(source.c_str(), Disposition::CreateAlways, &refused).code(), StatusCode::InUse);
  EXPECT_EQ(refused, kInvalidFile);
  // The content is unchanged, so neither refused open truncated the file before failing.
  EXPECT_EQ(read_file(source), "precious words");

  // Readers share; once the reader is gone a writer gets in.
  EXPECT_TRUE(try_open(source, reading()).ok());
  EXPECT_TRUE(platform_close(reader).ok());
  FileHandle writer = open_or_invalid(source, creating());
  ASSERT_NE(writer, kInvalidFile);
  // The writer's open emptied the file, which is what `creating()` does once no reader is left.
  EXPECT_EQ(read_file(source), "");
  // ... and then a reader is refused while the writer holds it.
  EXPECT_EQ(try_open(source, reading()).code(), StatusCode::InUse);
  EXPECT_TRUE(platform_close(writer).ok());
}

TEST(SupportPlatformFiles, RefusesDirectoriesAndMissingFiles) {
  TempDir dir;
  // A directory is refused whether it is opened to read or to create.
  EXPECT_FALSE(try_open(dir.path(), reading()).ok());
  EXPECT_FALSE(try_open(dir.path(), creating()).ok());
  Status missing = try_open(dir.file("missing"), reading());
  EXPECT_EQ(missing.code(), StatusCode::NotFound);
  // `NotFound` still comes with a non-empty message.
  EXPECT_STRNE(missing.text(), "");
  // Opening a missing file to read must not create it.
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

TEST(SupportFileHelpers, ExactReadsAndWrites) {
  TempDir dir;
  std::string path = dir.file("data");
  FileHandle handle = kInvalidFile;
  ASSERT_TRUE(open_file(path.c_str(), Disposition::CreateAlways, &handle).ok());
  UniqueFile file(handle);
  EXPECT_TRUE(write_exact(file.get(), "abcdef", 6).ok());
  // A zero-length write succeeds and moves nothing; the size stays 6.
  EXPECT_TRUE(write_exact(file.get(), "", 0).ok());
  EXPECT_EQ(file_size(file.get()), 6u);
  uint32_t position = 0;
  // Seeking to 2 of the 6 bytes leaves 4 (c, d, e, f) for the read below.
  EXPECT_TRUE(seek_file(file.get(), 2, 0, &position).ok());
  EXPECT_EQ(position, 2u);
  char buffer[8] = {};
  EXPECT_TRUE(read_exact(file.get(), buffer, 0).ok());
  EXPECT_FALSE(read_exact(file.get(), buffer, 8).ok());  // only 4 bytes left
  EXPECT_STREQ(buffer, "cdef");                          // ...which did arrive
  EXPECT_TRUE(seek_to_end(file.get(), &position).ok());
  EXPECT_EQ(position, 6u);
  // A failed seek overwrites `position` with `kBadPosition` rather than keeping the 6 held before,
  // so a caller can't mistake an old value for the result.
  EXPECT_FALSE(seek_file(file.get(), -1, 0, &position).ok());
  EXPECT_EQ(position, kBadPosition);
  // An invalid handle has size 0 rather than an error.
  EXPECT_EQ(file_size(kInvalidFile), 0u);
  FileHandle absent = kInvalidFile;
  EXPECT_EQ(open_file(dir.file("absent").c_str(), Disposition::OpenExisting, &absent).code(),
            StatusCode::NotFound);
  EXPECT_EQ(absent, kInvalidFile);
}

TEST(SupportFileHelpers, PositionalReadsAndWritesUseTheirOwnOffset) {
  TempDir dir;
  FileHandle handle = kInvalidFile;
  ASSERT_TRUE(open_file(dir.file("data").c_str(), Disposition::CreateAlways, &handle).ok());
  UniqueFile file(handle);
  EXPECT_TRUE(write_exact_at(file.get(), "abcdef", 6, 0).ok());
  EXPECT_TRUE(write_exact_at(file.get(), "XY", 2, 10).ok());  // past the end: a gap of zeros
  EXPECT_TRUE(write_exact_at(file.get(), "", 0, 40).ok());    // moves nothing, grows nothing
  // The size is 10 + 2 = 12: the write of "XY" at 10 set it, and the empty write at 40 added
  // nothing.
  EXPECT_EQ(file_size(file.get()), 12u);
  uint32_t position = 0;
  EXPECT_TRUE(seek_file(file.get(), 1, 0, &position).ok());  // the current position plays no part
  char buffer[8] = {};
  EXPECT_TRUE(read_exact_at(file.get(), buffer, 4, 2).ok());
  EXPECT_STREQ(buffer, "cdef");
  // Offset 8 covers bytes 8 to 11: two zeros from the gap, then "XY".
  EXPECT_TRUE(read_exact_at(file.get(), buffer, 4, 8).ok());
  EXPECT_EQ(std::string(buffer, 4), std::string("\0\0XY", 4));
  EXPECT_EQ(read_exact_at(file.get(), buffer, 4, 10).code(), StatusCode::Failed);  // 2 bytes left
  // Above 4 GiB nothing is there; an offset cut to 32 bits would find "cdef".
  EXPECT_FALSE(read_exact_at(file.get(), buffer, 4, (uint64_t{1} << 32) + 2).ok());
  // Read back through the test helper, the file holds the six letters, four zeros of gap and "XY".
  EXPECT_EQ(read_file(dir.file("data")), std::string("abcdef\0\0\0\0XY", 12));
}

TEST(SupportFileHelpers, InjectedFaultsFailTheOperation) {
  TempDir dir;
  FileHandle handle = kInvalidFile;
  ASSERT_TRUE(open_file(dir.file("data").c_str(), Disposition::CreateAlways, &handle).ok());
  UniqueFile file(handle);
  {
    // The first write is cut short; `write_exact` reports `NoSpace`, and the size of 3 below shows
    // that the rest of the 6 bytes was not written afterwards.
    CountingFaultHook short_write(1, FaultAction::Short, true, FileOp::Write);
    ScopedFileFaults faults(&short_write);
    EXPECT_EQ(write_exact(file.get(), "abcdef", 6).code(), StatusCode::NoSpace);
    EXPECT_TRUE(short_write.fired());
  }
  EXPECT_EQ(file_size(file.get()), 3u);
  {
    CountingFaultHook failing_seek(1, FaultAction::Fail, true, FileOp::Seek);
    ScopedFileFaults faults(&failing_seek);
    uint32_t position = 0;
    EXPECT_FALSE(seek_file(file.get(), 0, 0, &position).ok());
    // As with a bad offset, an injected seek failure overwrites the position with `kBadPosition`.
    EXPECT_EQ(position, kBadPosition);
    EXPECT_TRUE(seek_file(file.get(), 0, 0, &position).ok());  // only the first one fails
    EXPECT_EQ(position, 0u);
  }
  // Positional transfers are reads and writes to the hook.
  {
    CountingFaultHook short_write(1, FaultAction::Short, true, FileOp::Write);
    ScopedFileFaults faults(&short_write);
    // The shortened positional write at offset 3 puts down 3 of its 6 bytes, which makes the size
    // 3 + 3 = 6.
    EXPECT_EQ(write_exact_at(file.get(), "uvwxyz", 6, 3).code(), StatusCode::NoSpace);
    EXPECT_TRUE(short_write.fired());
  }
  EXPECT_EQ(file_size(file.get()), 6u);
  char buffer[4] = {};
  {
    CountingFaultHook failing_read(1, FaultAction::Fail, true, FileOp::Read);
    ScopedFileFaults faults(&failing_read);
    EXPECT_FALSE(read_exact_at(file.get(), buffer, 3, 3).ok());
    EXPECT_TRUE(failing_read.fired());
    // The hook fails only the first read, so the retry reads the bytes the shortened write put at
    // 3 to 5. `buffer` started zeroed and has room for a fourth byte, so it ends as the string
    // "uvw".
    EXPECT_TRUE(read_exact_at(file.get(), buffer, 3, 3).ok());
  }
  EXPECT_STREQ(buffer, "uvw");
}

TEST(SupportFileHelpers, MakeDirectoryPathCreatesTheMissingChain) {
  TempDir dir;
  std::string deep = dir.path() + "/a/b/c";
  EXPECT_TRUE(make_directory_path(deep.c_str()).ok());
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  // A trailing separator adds no empty component and no failure.
  EXPECT_TRUE(make_directory_path((deep + "/d/").c_str()).ok());  // trailing separator
  EXPECT_TRUE(std::filesystem::is_directory(deep + "/d"));
  write_file(dir.file("plain"), "x");
  EXPECT_TRUE(make_directory_path(dir.file("plain").c_str()).ok());  // an existing file is left alone
  EXPECT_EQ(read_file(dir.file("plain")), "x");
  // An empty path and a null path are both treated as nothing to make.
  EXPECT_TRUE(make_directory_path("").ok());
  EXPECT_TRUE(make_directory_path(nullptr).ok());
}

TEST(SupportFileHelpers, MakeDirectoryPathReportsADirectoryItCannotMake) {
  TempDir dir;
  write_file(dir.file("plain"), "x");
  // "plain" is a file, so the chain can't pass through it; the failure carries a message.
  const Status status = make_directory_path((dir.file("plain") + "/sub").c_str());
  EXPECT_FALSE(status.ok());
  EXPECT_STRNE(status.text(), "");
}

// A file of a few alignment units, mapped in views at offsets.
class SupportMappedView : public ::testing::Test {
 protected:
  void SetUp() override {
    unit_ = platform_view_alignment();
    // The text grows until it is at least three units plus 123 bytes, so the file spans three
    // whole alignment units and part of a fourth.
    for (uint64_t i = 0; text_.size() < 3 * unit_ + 123; ++i) text_ += "view" + std::to_string(i) + " ";
    write_file(dir_.file("views.txt"), text_);
    file_ = UniqueFile(open_or_invalid(dir_.file("views.txt"), reading()));
    ASSERT_TRUE(file_.valid());
    // The mapping covers the whole file, and every view in these tests is cut from it.
    ASSERT_TRUE(mapping_.open(file_.get(), text_.size()).ok());
  }
  std::string bytes_of(const MappedView& view) const {
    return std::string(reinterpret_cast<const char*>(view.bytes()), view.length());
  }

  // Members are destroyed in reverse order, so the mapping and the file are closed before `dir_`
  // goes and takes the file with it.
  TempDir dir_;
  std::string text_;
  uint64_t unit_ = 0;
  UniqueFile file_;
  FileMapping mapping_;
};

// Views at aligned and unaligned offsets, across unit boundaries, and the
// last partial unit read the file's bytes there; each map replaces the view
// held before, and the guard's range follows it.
TEST_F(SupportMappedView, ViewsAtOffsetsReadTheBytesThere) {
  // `x & (x - 1)` clears the lowest set bit, so it is zero only when one bit is set; for example
  // 4096 & 4095 = 0.
  EXPECT_EQ(unit_ & (unit_ - 1), 0u) << "a power of two";
  struct Stretch {
    uint64_t offset, length;
  };
  const uint64_t size = text_.size();
  // The stretches are: the first byte, one whole unit, a unit shifted by one, two bytes across the
  // first boundary, a tail from inside the third unit to the end, the last byte, and the whole
  // file.
  const Stretch stretches[] = {{0, 1}, {0, unit_}, {1, unit_}, {unit_ - 1, 2}, {unit_, unit_ + 5},
                               {2 * unit_ + 7, size - 2 * unit_ - 7}, {size - 1, 1}, {0, size}};
  MappedView view;
  for (const Stretch& s : stretches) {
    SCOPED_TRACE(::testing::Message() << s.offset << "+" << s.length);
    ASSERT_TRUE(view.map(mapping_, s.offset, s.length).ok());
    EXPECT_EQ(view.offset(), s.offset);
    EXPECT_EQ(bytes_of(view), text_.substr(s.offset, s.length));
    // The guarded range must enclose the view. Its base lies less than one unit below the view's
    // first byte: for the stretch at `unit_ - 1` the view begins `unit_ - 1` bytes past the base.
    const MappedRange& range = *view.range();
    EXPECT_LE(range.base, view.bytes());
    EXPECT_GE(range.base + range.size, view.bytes() + view.length());
    EXPECT_LT(static_cast<uint64_t>(view.bytes() - range.base), unit_);
  }
  EXPECT_TRUE(view.unmap().ok());
  EXPECT_FALSE(view.is_mapped());
  // After the unmap the guard's range is empty as well.
  EXPECT_EQ(view.range()->size, 0u);
}

// A view that is empty or passes the end is refused, the view held before
// staying; so is any view of a closed mapping.
TEST_F(SupportMappedView, ViewsPastTheEndAreRefused) {
  const uint64_t size = text_.size();
  MappedView view;
  // A valid view is mapped first, so each refusal below can be shown to leave it in place.
  ASSERT_TRUE(view.map(mapping_, unit_, 10).ok());
  // The last two pairs have offset plus length wrapping past 2^64: UINT64_MAX + 2 and 2 +
  // UINT64_MAX both come to 1. A check on the wrapped sum alone would let them through, so they
  // must be refused too.
  for (const auto& [offset, length] : {std::pair<uint64_t, uint64_t>{0, size + 1}, {size, 1}, {size - 1, 2},
                                       {3, 0}, {UINT64_MAX, 2}, {2, UINT64_MAX}}) {
    EXPECT_FALSE(view.map(mapping_, offset, length).ok()) << offset << "+" << length;
    EXPECT_EQ(bytes_of(view), text_.substr(unit_, 10));
  }
  FileMapping closed;
  EXPECT_FALSE(view.map(closed, 0, 1).ok());
  // A mapping of zero bytes is refused when it is opened.
  EXPECT_FALSE(closed.open(file_.get(), 0).ok()) << "an empty mapping";
}

// A refused map or unmap fails with the system's code and leaves the view
// held before in place, readable; the next call finishes the job.
TEST_F(SupportMappedView, RefusedMapsAndUnmapsKeepTheViewHeld) {
  // Replacing a view involves both mapping the new one and unmapping the old one, so a failure
  // injected into either must leave the old view readable.
  for (const FileOp op : {FileOp::Map, FileOp::Unmap}) {
    MappedView view;
    ASSERT_TRUE(view.map(mapping_, 5, 10).ok());
    // The hook is declared outside the block so `fired()` can be checked; once the block ends the
    // hook no longer applies, which lets the next map succeed.
    CountingFaultHook hook(1, FaultAction::Fail, true, op);
    {
      ScopedFileFaults faults(&hook);
      EXPECT_FALSE(view.map(mapping_, unit_, 10).ok());
      EXPECT_TRUE(hook.fired());
    }
    EXPECT_EQ(bytes_of(view), text_.substr(5, 10));
    ASSERT_TRUE(view.map(mapping_, unit_, 10).ok());
    EXPECT_EQ(bytes_of(view), text_.substr(unit_, 10));
  }
  FileMapping refused;
  CountingFaultHook hook(1, FaultAction::Fail, true, FileOp::Map);
  ScopedFileFaults faults(&hook);
  EXPECT_FALSE(refused.open(file_.get(), text_.size()).ok());
  // A `FileMapping` whose open fails stays closed.
  EXPECT_FALSE(refused.is_open());
}

TEST(SupportInstanceLock, SecondHolderIsRefusedUntilTheFirstReleases) {
  TempDir dir;
  testing::set_environment("XDG_RUNTIME_DIR", dir.path().c_str());
  InstanceLock first;
  ASSERT_EQ(first.acquire("VocabulorTestMutex"), InstanceLock::Result::Acquired);
  EXPECT_TRUE(first.held());
  EXPECT_EQ(first.acquire("VocabulorTestMutex"), InstanceLock::Result::Acquired);  // already ours
  InstanceLock second;
  // A second lock object in the same process is refused too, not only one in another process.
  EXPECT_EQ(second.acquire("VocabulorTestMutex"), InstanceLock::Result::AlreadyHeld);
  EXPECT_FALSE(second.held());
  first.release();
  // After `release()` the object no longer reports holding the lock, and a new object can acquire
  // it.
  EXPECT_FALSE(first.held());
  InstanceLock again;
  EXPECT_EQ(again.acquire("VocabulorTestMutex"), InstanceLock::Result::Acquired);
  testing::set_environment("XDG_RUNTIME_DIR", nullptr);
}

}  // namespace
}  // namespace vocabulor

// A source of 2 GiB or more: its size does not fit the gauge's int range, so
// the dialog scales the progress down to fit. A gzip source, whose size is not
// known before its end, leaves the bar at its start.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <wx/gauge.h>

#include <climits>
#include <cstdint>
#include <string>

#include "ui/dialog/control_ids.h"
#include "gtk/dialog_fixture.h"
#include "tests/gzip_bytes.h"
#include "tests/temp_dir.h"

namespace vocabulor::gui_testing {
namespace {

using vocabulor::testing::read_file;
using vocabulor::testing::TempDir;

// 2 GiB and a little: words at both ends, a hole between them.
constexpr uint64_t kLargeSize = (uint64_t{1} << 31) + 4099;

// Makes the sparse file; false when the file system cannot hold it.
bool make_large_source(const std::string& path) {
  struct statvfs space = {};
  const std::string directory = path.substr(0, path.rfind('/'));
  if (statvfs(directory.c_str(), &space) != 0 ||
      static_cast<uint64_t>(space.f_bavail) * space.f_frsize < kLargeSize + (64u << 20)) {
    return false;
  }
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file < 0) return false;
  const std::string head = "Elephant zebra ";
  const std::string tail = " lion tiger";
  const bool made =
      ftruncate(file, static_cast<off_t>(kLargeSize)) == 0 &&
      pwrite(file, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
      pwrite(file, tail.data(), tail.size(), static_cast<off_t>(kLargeSize - tail.size())) ==
          static_cast<ssize_t>(tail.size());
  close(file);
  return made;
}

TEST_F(DialogTest, ProgressOfASourceOf2GiBIsScaledToFitTheGauge) {
  TempDir dir;
  const std::string source = dir.file("large.txt");
  if (!make_large_source(source)) GTEST_SKIP() << "no room for a sparse file of 2 GiB";
  int result = run_modal([&] {
    type(kIdSourcePath, source);
    type(kIdOutputPath, dir.file("out.txt"));
    click(kIdGo);
    dialog.Close();
  });
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(read_file(dir.file("out.txt")), "Elephant\r\nzebra\r\nlion\r\ntiger\r\n");
  auto* gauge = control<wxGauge>(kIdProgress);
  // Scaled by the least that fits: the bar keeps nearly all its resolution.
  const int range = gauge->GetRange();
  EXPECT_GT(range, INT_MAX / 2);
  // The scan reports about 128 steps and leaves the bar within the last one.
  EXPECT_LE(gauge->GetValue(), range);
  EXPECT_GE(gauge->GetValue(), range - range / 128 - 1);
}

TEST_F(DialogTest, AGzipSourceIsDecompressedAndItsBarWaitsAtTheStart) {
  TempDir dir;
  const std::string source = dir.file("words.txt.gz");
  std::string text;
  // Past 8 MiB, where a stream reports its progress.
  for (int i = 0; i < 400000; ++i) text += "Elephant zebra lion tiger ";
  vocabulor::testing::write_file(source, vocabulor::testing::gzip_member(text));
  int result = run_modal([&] {
    type(kIdSourcePath, source);
    type(kIdOutputPath, dir.file("out.txt"));
    click(kIdGo);
    dialog.Close();
  });
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(read_file(dir.file("out.txt")), "Elephant\r\nzebra\r\nlion\r\ntiger\r\n");
  EXPECT_EQ(control<wxGauge>(kIdProgress)->GetValue(), 0);
}

}  // namespace
}  // namespace vocabulor::gui_testing

// The word pass gives back the memory of the source it has scanned: the
// pages it passed leave the process while the scan goes on.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "resident_memory.h"
#include "run_fixture.h"

namespace vocabulor {
namespace {

using testing::RunFixture;
using testing::write_file;

constexpr uint32_t kMiB = 1u << 20;

// Looks at the source's resident pages once the scan is well past its first
// 8 MiB: only the windows being read may be in memory then.
class PageWatchingView : public testing::RecordingView {
 public:
  std::string path;
  int64_t resident = -1;

  void set_position(uint64_t position) override {
    RecordingView::set_position(position);
    if (position < 14 * kMiB || resident >= 0) return;
    resident = testing::resident_bytes_of_file(path);
  }
};

// 16 MiB, almost all spaces, one word in every 64 KiB: the scan walks every
// page, quickly.
std::string sparse_text() {
  std::string text(16 * kMiB, ' ');
  for (size_t at = 0, n = 0; at + 16 < text.size(); at += 64 * 1024, ++n) {
    const std::string word = "word" + std::string(1, static_cast<char>('a' + n % 26)) +
                             std::string(1, static_cast<char>('a' + n / 26 % 26));
    text.replace(at, word.size(), word);
  }
  return text;
}

// Each thread holds the window it reads, a view of the file mapped in place
// of the one before: the source the scan has passed is out of memory, on one
// thread or several, and what is left is a window or two.
TEST(WordPass, PagesTheScanHasPassedLeaveMemory) {
  RunFixture f;
  write_file(f.source(), sparse_text());
  for (uint32_t threads : {1u, 0u, 4u}) {
    SCOPED_TRACE(::testing::Message() << threads << " threads");
    PageWatchingView view;
    view.path = f.source();
    view.settings.source_path = f.source();
    view.settings.output_path = f.output();
    view.settings.threads = threads;
    ASSERT_EQ(run_extraction(RunObjects{f.source_view, f.stop_tree, f.index, f.scanner}, view),
              RunOutcome::Completed);
    ASSERT_TRUE(view.errors.empty());
    if (view.resident < 0) GTEST_SKIP() << "the system does not show which pages are present";
    EXPECT_GT(view.resident, 0) << "the window being read is in memory";
    EXPECT_LE(view.resident, int64_t{8} * kMiB) << "the first 8 MiB were scanned long ago";
    EXPECT_EQ(f.output_text().size(), 256u * 8u) << "every word, each once";
  }
}

}  // namespace
}  // namespace vocabulor

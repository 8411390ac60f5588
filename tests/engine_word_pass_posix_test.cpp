// The word pass gives back the memory of the source it has scanned: the
// pages it passed leave the process while the scan goes on.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "run_fixture.h"

namespace vocabulor {
namespace {

using testing::RunFixture;
using testing::write_file;

constexpr uint32_t kMiB = 1u << 20;

// How many pages of [base, base + length) are mapped into this process now,
// from the page map's present bits; -1 when the system does not tell.
int64_t pages_present(const uint8_t* base, uint64_t length) {
  const int map = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  if (map < 0) return -1;
  const auto page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<uintptr_t>(base) / page;
  int64_t present = 0;
  for (uint64_t i = 0; i < length / page; ++i) {
    uint64_t entry = 0;
    if (pread(map, &entry, sizeof entry, static_cast<off_t>((first + i) * sizeof entry)) !=
        static_cast<ssize_t>(sizeof entry)) {
      present = -1;
      break;
    }
    present += static_cast<int64_t>(entry >> 63);
  }
  close(map);
  return present;
}

// Looks at the source's pages once the scan is well past its first 8 MiB:
// the first 8 MiB (long passed) and the 4 MiB before the scan (just passed).
class PageWatchingView : public testing::RecordingView {
 public:
  const SourceView* source = nullptr;
  int64_t long_passed = -1;
  int64_t just_passed = -1;

  void set_position(uint64_t position) override {
    RecordingView::set_position(position);
    if (position < 14 * kMiB || just_passed >= 0) return;
    const uint8_t* base = source->base();
    long_passed = pages_present(base, 8 * kMiB);
    just_passed = pages_present(base + 10 * kMiB, 4 * kMiB);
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

// On one thread the pages go in steps behind the scan, so the pages just
// scanned are still there (which also shows that the page map is read
// right); on several, each thread lets a part go as soon as it has scanned
// it.
TEST(WordPass, PagesTheScanHasPassedLeaveMemory) {
  RunFixture f;
  write_file(f.source(), sparse_text());
  for (uint32_t threads : {1u, 0u, 4u}) {
    SCOPED_TRACE(::testing::Message() << threads << " threads");
    PageWatchingView view;
    view.source = &f.source_view;
    view.settings.source_path = f.source();
    view.settings.output_path = f.output();
    view.settings.threads = threads;
    ASSERT_EQ(run_extraction(RunObjects{f.source_view, f.stop_tree, f.index, f.scanner}, view),
              RunOutcome::Completed);
    ASSERT_TRUE(view.errors.empty());
    if (view.just_passed < 0) GTEST_SKIP() << "the system does not show which pages are present";
    if (threads == 1) {
      EXPECT_GT(view.just_passed, 0) << "the pages just scanned are in memory";
    }
    EXPECT_EQ(view.long_passed, 0) << "the first 8 MiB were scanned long ago";
    EXPECT_EQ(f.output_text().size(), 256u * 8u) << "every word, each once";
  }
}

}  // namespace
}  // namespace vocabulor

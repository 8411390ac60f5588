// The peak of a run's own memory: what it touched of its budget, and the
// source bytes its scans held, on one thread and on several.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/run/memory_budget.h"
#include "gzip_bytes.h"
#include "run_fixture.h"
#include "scan/scan_progress.h"

namespace vocabulor {
namespace {

using testing::RunFixture;

// Words enough to fill more than the first batch and several index pages:
// "w0a w1b ..." with a fresh word every few words.
std::string many_words(uint32_t count) {
  std::string text;
  for (uint32_t i = 0; i < count; ++i) {
    text += "word" + std::to_string(i % 3 == 0 ? i : i / 7) + (i % 11 == 0 ? "\n" : " ");
  }
  return text;
}

// The most a scan holds of a mapped source of `size` bytes, as the engine
// counts it; a stream holds its buffers, whatever its size.
uint64_t one_scan_of_mapped(uint64_t size) {
  return std::min<uint64_t>(size, uint64_t{ScanProgress::kReleaseStep} + kWindowLookahead);
}

TEST(PeakMemoryTest, StaysWithinTheBudgetAndTheWindowsOfItsThreads) {
  struct Case {
    const char* name;
    bool gzip;
    uint32_t threads;
    bool count;
  };
  const Case cases[] = {
      {"mapped, 1 thread", false, 1, false},   {"mapped, 1 thread, counts", false, 1, true},
      {"mapped, 3 threads", false, 3, false},  {"mapped, 3 threads, counts", false, 3, true},
      {"gzip, 3 threads (read on one)", true, 3, false},
  };
  constexpr uint64_t kCap = 2 * kMiB;
  const std::string text = many_words(60000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFixture f;
    f.limits.memory_budget = kCap;
    f.limits.part_bytes = 16 * 1024;
    const std::string bytes = c.gzip ? testing::gzip_member(text) : text;
    testing::write_file(f.source(), bytes);
    RunSettings settings;
    settings.source_path = f.source();
    settings.output_path = f.output();
    settings.threads = c.threads;
    settings.list_counts = c.count;
    f.view.settings = settings;
    RunStats stats;
    ASSERT_EQ(run_extraction(RunObjects{f.source_view, f.stop_tree, f.index, f.scanner, &f.cancel, &stats},
                             f.view, f.limits),
              RunOutcome::Completed);
    const PeakMemory& peak = stats.peak_memory;
    EXPECT_GT(peak.index_pages, 0u);
    EXPECT_GT(peak.batches, 0u);
    EXPECT_GT(peak.source_windows, 0u);
    // The parallel pass's chunks are there only when it ran.
    EXPECT_EQ(peak.chunks > 0, c.threads > 1 && !c.gzip);
    EXPECT_LE(peak.bytes() - peak.source_windows, kCap);
    if (c.gzip) {
      // The stream's buffer, zlib's window and the compressed input's buffer.
      EXPECT_GT(peak.source_windows, uint64_t{32} * 1024);
      EXPECT_LE(peak.source_windows, 2 * kMiB);
    } else {
      EXPECT_LE(peak.source_windows, c.threads * one_scan_of_mapped(bytes.size()));
    }
  }
}

}  // namespace
}  // namespace vocabulor

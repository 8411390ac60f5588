// Every fault of the file layer during a run ends cleanly: either the whole,
// correct output and success, or a message and failure; never a temporary
// file left behind, never a changed source.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/run_messages.h"
#include "run_fixture.h"
#include "support/file_faults.h"
#include "support/testing/test_host.h"

namespace vocabulor {
namespace {

using testing::read_file;
using testing::RunFixture;
using testing::write_file;

// Enough distinct words to spill the root into ordinary pages and to flush
// the output buffer more than once, small enough to sweep every operation.
std::string sweep_text(int distinct, const std::string& first_letter) {
  std::string text;
  for (int i = 0; i < distinct; ++i) {
    std::string word = first_letter;
    for (int n = i, k = 0; k < 5; ++k, n /= 26) word += static_cast<char>('a' + n % 26);
    text += word + (i % 3 ? " " : " Repeat ");
  }
  return text;
}

uint64_t operations_of_a_clean_run(RunFixture& f, const RunSettings& settings, std::string* output,
                                   CountingFaultHook counter = CountingFaultHook()) {
  ScopedFileFaults faults(&counter);
  EXPECT_EQ(f.run_settings(settings), RunOutcome::Completed);
  *output = f.output_text();
  return counter.count();
}

// Fails the n-th operation (of kind `op` only, when `only_op`) for n from 1 to
// the count of a clean run, `samples` of them spread evenly (0: every one),
// the last one always included.
enum class Reading {
  OneThread,
  // Two threads read the source in parts of 4 KiB, and the index's thread
  // settles the batches; the words byte rules' or UTF-8 ones. With the plain
  // index, whose pages are written during the pass, the threads fill chunks
  // of one word, so that a failure finds them waiting in mid-part.
  Threads,
  ThreadsUtf8,
};
void sweep(FaultAction action, int distinct = 12000, bool only_op = false, FileOp op = FileOp::Open,
           uint64_t samples = 0, bool plain_index = false, Reading reading = Reading::OneThread) {
  RunFixture f;
  if (plain_index) f.use_plain_index();
  RunSettings settings;
  settings.threads = reading == Reading::OneThread ? 1 : 2;
  if (reading != Reading::OneThread) {
    f.limits.part_bytes = 4096;
    if (plain_index) f.limits.chunk_words = 1;
  }
  const std::string text = sweep_text(distinct, reading == Reading::ThreadsUtf8 ? "\xC3\xA9" : "q");
  write_file(f.source(), text);
  std::string expected;
  const uint64_t operations =
      operations_of_a_clean_run(f, settings, &expected, CountingFaultHook(0, action, only_op, op));
  ASSERT_GT(operations, 10u);
  ::testing::Test::RecordProperty("operations", static_cast<int>(operations));
  const uint64_t stride = samples == 0 ? 1 : std::max<uint64_t>(1, operations / samples);
  for (uint64_t n = 1; n <= operations; n = n < operations ? std::min(n + stride, operations) : n + 1) {
    f.view.errors.clear();
    CountingFaultHook hook(n, action, only_op, op);
    RunOutcome outcome;
    {
      ScopedFileFaults faults(&hook);
      outcome = f.run_settings(settings);
    }
    if (outcome == RunOutcome::Completed) {
      EXPECT_TRUE(f.view.errors.empty()) << "operation " << n;
    } else {
      EXPECT_EQ(f.view.errors.size(), 1u) << "operation " << n;
    }
    // The list of the clean run stays whole whether this run replaced it or
    // failed. Not EXPECT_EQ: its line diff of two large outputs takes minutes.
    EXPECT_TRUE(f.output_text() == expected) << "operation " << n;
    ASSERT_EQ(f.temp_files_left(), 0u) << "operation " << n;
    ASSERT_EQ(f.new_files_left(), 0u) << "operation " << n;
    ASSERT_EQ(read_file(f.source()), text) << "operation " << n;
    EXPECT_EQ(f.view.busy_depth, 0);
    f.source_view.close();
  }
}

TEST(RunFaultSweep, EveryFailedOperationEndsCleanly) { sweep(FaultAction::Fail); }

TEST(RunFaultSweep, EveryShortTransferEndsCleanly) { sweep(FaultAction::Short); }

// The index and the output are written on the settle thread, while the
// pass's thread fills the next batch and the workers read on.
TEST(RunFaultSweep, EveryFailedOperationOfAParallelPassEndsCleanly) {
  sweep(FaultAction::Fail, 12000, false, FileOp::Open, 0, false, Reading::Threads);
  sweep(FaultAction::Short, 20000, true, FileOp::Write, 40, true, Reading::Threads);
  sweep(FaultAction::Short, 20000, true, FileOp::Write, 20, true, Reading::ThreadsUtf8);
}

// A vocabulary large enough that pages of the plain index leave the cache
// and come back during the pass: a sample of its page reads and writes fails,
// from the first eviction to the flush at the end. Where inside an insert a
// transfer fails is the index tests' business; here the run must end cleanly.
TEST(RunFaultSweep, IndexPageTransfersFailCleanly) {
  sweep(FaultAction::Fail, 20000, true, FileOp::Read, 8, true);
  sweep(FaultAction::Short, 20000, true, FileOp::Write, 8, true);
}

// Makes the mapped source unreadable (truncates it, where the system lets
// another opener do that) the first time the scan reports progress.
class TruncatingView : public testing::RecordingView {
 public:
  std::string path;
  bool truncated = false;
  void set_position(uint64_t position) override {
    RecordingView::set_position(position);
    if (truncated) return;
    truncated = true;
    testing::break_mapped_file(path, nullptr);
  }
};

// On one thread, and on two whose chunks hold one word each: the threads
// can then run only a few words ahead of the index, and most of the source
// is still to be read when it shrinks.
TEST(RunSourceChange, ASourceTruncatedDuringTheRunStopsItWithAMessage) {
  std::string text;
  for (uint32_t n = 0; text.size() < 4 * 1024 * 1024; ++n) {
    std::string word = "w";
    for (uint32_t v = n; v != 0; v /= 26) word += static_cast<char>('a' + v % 26);
    text += word + " ";
  }
  for (uint32_t threads : {1u, 2u}) {
    RunFixture f;
    f.limits = RunLimits{};
    f.limits.chunk_words = 1;
    write_file(f.source(), text);
    write_file(f.output(), "an earlier list");
    TruncatingView view;
    view.path = f.source();
    view.settings.source_path = f.source();
    view.settings.output_path = f.output();
    view.settings.threads = threads;
    RunOutcome outcome =
        run_extraction(RunObjects{f.source_view, f.stop_tree, f.index, f.scanner}, view, f.limits);
    EXPECT_TRUE(view.truncated) << threads;
    EXPECT_EQ(outcome, RunOutcome::SourceChanged) << threads;
    ASSERT_EQ(view.errors.size(), 1u) << threads;
    EXPECT_EQ(view.errors[0].rfind(run_messages::kSourceChanged, 0), 0u);
    EXPECT_EQ(f.temp_files_left(), 0u);
    EXPECT_EQ(f.output_text(), "an earlier list");
    EXPECT_EQ(f.new_files_left(), 0u);
    EXPECT_FALSE(f.source_view.is_open());
    // The objects stay usable for the next run.
    EXPECT_EQ(f.run("alpha beta gamma delta epsilon"), RunOutcome::Completed);
    EXPECT_EQ(f.output_text(), "alpha\r\nbeta\r\ngamma\r\ndelta\r\nepsilon\r\n");
  }
}

// Hands out nodes from the heap until `fail_at`, then none.
class FailingNodes : public NodeAllocator {
 public:
  explicit FailingNodes(int fail_at) : fail_at_(fail_at) {}
  ~FailingNodes() override { EXPECT_EQ(live_, 0) << "nodes not released"; }
  TstNode* allocate() override {
    if (++calls_ >= fail_at_) return nullptr;
    ++live_;
    return static_cast<TstNode*>(::operator new(sizeof(TstNode)));
  }
  void release(TstNode* node) override {
    --live_;
    ::operator delete(node);
  }

 private:
  int fail_at_;
  int calls_ = 0;
  int live_ = 0;
};

// A built-in stop word that cannot be stored fails the run as out of memory,
// with its cause, and leaves the output as it was.
TEST(RunStopWordMemory, ABuiltInStopWordThatCannotBeStoredFailsTheRun) {
  for (const int fail_at : {1, 40}) {
    SCOPED_TRACE(fail_at);
    FailingNodes nodes(fail_at);
    StopWordTree kept(nullptr, &nodes);
    RunFixture fixture;
    fixture.kept_stop_tree = &kept;
    write_file(fixture.output(), "kept\n");
    RunSettings settings;
    settings.stop_words = kStopWordsInternal;
    EXPECT_EQ(fixture.run("the words of a text\n", settings), RunOutcome::OutOfMemory);
    EXPECT_EQ(read_file(fixture.output()), "kept\n");
    EXPECT_EQ(fixture.view.errors,
              std::vector<std::string>{run_messages::with_cause(run_messages::kOutOfMemory,
                                                                "No room for the built-in stop words")});
    EXPECT_EQ(fixture.temp_files_left(), 0u);
  }
}

}  // namespace
}  // namespace vocabulor

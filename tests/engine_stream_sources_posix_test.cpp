// A source file that grows or shrinks while the run reads it, mapped and read
// as a stream: what was there when it was opened is read, or the run stops
// with a message. POSIX only: elsewhere the run's share mode keeps every
// writer out.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "reference_words.h"
#include "run_fixture.h"

namespace vocabulor {
namespace {

using testing::RunFixture;

// Changes the source at the scan's first progress report.
class ChangingView : public testing::RecordingView {
 public:
  std::string path;
  bool grow = false;
  bool changed = false;

  void set_position(uint64_t position) override {
    RecordingView::set_position(position);
    if (changed) return;
    changed = true;
    if (grow) {
      std::ofstream(path, std::ios::app) << std::string(1 << 20, 'z') << " appended words";
    } else {
      std::filesystem::resize_file(path, std::filesystem::file_size(path) / 4);
    }
  }
};

struct ChangeCase {
  const char* name;
  bool streamed;
  bool grow;
  RunOutcome outcome;
  const char* message;  // the start of the run's message on a failure
  const char* cause;
};

class ChangingSourceTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangingSourceTest, ReadsWhatWasThereOrStopsWithAMessage) {
  const ChangeCase& c = GetParam();
  RunFixture f;
  std::string text;
  for (int i = 0; text.size() < (16u << 20); ++i) text += "word" + std::to_string(i % 5000) + "x ";
  for (char& ch : text) {
    if (ch >= '0' && ch <= '9') ch = static_cast<char>('a' + (ch - '0'));
  }
  testing::write_file(f.source(), text);
  testing::write_file(f.output(), "old output");
  ChangingView view;
  view.path = f.source();
  view.grow = c.grow;
  view.settings.source_path = f.source();
  view.settings.output_path = f.output();
  RunLimits limits;
  if (c.streamed) {
    limits.largest_mapping = 1;
    limits.stream_block = 4096;
  }
  const RunOutcome outcome =
      run_extraction(RunObjects{f.source_view, f.stop_tree, f.index, f.scanner}, view, limits);
  ASSERT_TRUE(view.changed);
  ASSERT_EQ(outcome, c.outcome);
  if (c.outcome == RunOutcome::Completed) {
    EXPECT_EQ(f.output_text(), testing::reference_output(text, view.settings));
    EXPECT_TRUE(view.errors.empty());
  } else {
    EXPECT_EQ(f.output_text(), "old output");
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors[0].rfind(c.message, 0), 0u) << view.errors[0];
    EXPECT_NE(view.errors[0].find(c.cause), std::string::npos) << view.errors[0];
  }
  EXPECT_EQ(f.temp_files_left(), 0u);
  EXPECT_EQ(f.new_files_left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangingSourceTest,
    ::testing::Values(
        ChangeCase{"mapped_grows", false, true, RunOutcome::Completed, "", ""},
        ChangeCase{"streamed_grows", true, true, RunOutcome::Completed, "", ""},
        ChangeCase{"mapped_shrinks", false, false, RunOutcome::SourceChanged, run_messages::kSourceChanged, ""},
        ChangeCase{"streamed_shrinks", true, false, RunOutcome::SourceUnreadable, run_messages::kCantReadSource,
                   "The file shrank while it was read"}),
    [](const ::testing::TestParamInfo<ChangeCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace vocabulor

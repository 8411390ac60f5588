// The main dialog's logic, headless, through fake controls: the initial
// state, the settings exchange with its prompts and focus, the radio rules,
// runs from "&Go !" and the controls around them, and stopping a run.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ui/dialog/dialog_template.h"
#include "ui/dialog/main_dialog_logic.h"
#include "dialog_rules.h"
#include "fake_controls.h"
#include "run_fixture.h"

namespace vocabulor::testing {
namespace {

constexpr char kSentence[] = "The cat saw the Elephant and the elephant saw the cat.";
constexpr char kRangePrompt[] = "Please enter a number between 4 and 10.";

template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

class DialogLogicTest : public ::testing::Test {
 protected:
  DialogLogicTest() {
    logic.on_init_dialog();
    fake.boxes.clear();
  }

  // A run's paths in a private directory whose TMPDIR the test watches.
  void name_files() {
    write_file(files.source(), kSentence);
    fake.type(kIdSourcePath, files.source());
    fake.type(kIdOutputPath, files.output());
  }

  RunFixture files;  // first, so that TMPDIR is set before any run
  FakeControls fake;
  MainDialogLogic logic{fake};
};

// Every control to a value other than its default: reading takes each one
// into its own setting, and writing those settings into fresh controls
// gives the same controls back.
TEST_F(DialogLogicTest, ReadingAndWritingMoveEverySettingToItsOwnControl) {
  fake.type(kIdMinEdit, " 6 ");
  fake.type(kIdMaxEdit, "7");
  fake.type(kIdSourcePath, "in.txt");
  fake.type(kIdOutputPath, "out.txt");
  fake.type(kIdStopListPath, "stop.txt");
  for (int id : {kIdBreakApostrophe, kIdBreakHyphen, kIdBreakUnderscore, kIdWordSize,
                 kIdWordCount, kIdCaseInsensitive}) {
    fake.toggle(id);
  }
  fake.click_radio(kIdMethodRigorously);
  fake.click_radio(kIdStopInternal);

  RunSettings read;
  ASSERT_TRUE(logic.read_settings(read));
  EXPECT_EQ(read.min_length, 6u);
  EXPECT_EQ(read.max_length, 7u);
  EXPECT_EQ(read.method, 2);
  EXPECT_EQ(read.stop_words, 1);
  EXPECT_EQ(read.source_path, "in.txt");
  EXPECT_EQ(read.output_path, "out.txt");
  EXPECT_EQ(read.stop_list_path, "stop.txt");
  for (bool flag : {read.break_apostrophe, read.break_hyphen, read.break_underscore,
                    read.show_word_size, read.word_count, read.case_insensitive}) {
    EXPECT_TRUE(flag);
  }

  std::map<int, FakeControl> typed = fake.controls;
  for (auto& [id, control] : fake.controls) {
    control.text.clear();
    control.checked = false;
  }
  ASSERT_TRUE(logic.update_data(SettingsExchange::Direction::ToControls));
  typed[kIdMinEdit].text = "6";  // written back as a plain number
  for (int id : kControlsInTabOrder) {
    EXPECT_EQ(fake.controls[id].text, typed[id].text) << id;
    EXPECT_EQ(fake.controls[id].checked, typed[id].checked) << id;
  }
  EXPECT_TRUE(fake.boxes.empty());
}

// At start nothing is busy, and the user can type 260 characters into a path edit.
TEST_F(DialogLogicTest, StartsIdleWithPathEditsTakingAtMost260Characters) {
  for (int id : {kIdSourcePath, kIdOutputPath, kIdStopListPath}) {
    fake.type(id, std::string(300, 'p'));
    EXPECT_EQ(fake.text(id).size(), 260u) << id;
  }
  EXPECT_FALSE(fake.busy);
}

// A path from a file chooser: taken, with the focus, when the edit can hold
// it; refused with the prompt, the edit and the focus left as they were, when not.
TEST_F(DialogLogicTest, AChosenPathIsTakenOnlyWhenTheEditCanHoldIt) {
  struct {
    std::size_t length;
    bool taken;
  } const cases[] = {{260, true}, {261, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    fake.boxes.clear();
    fake.set_text(kIdOutputPath, "before.txt");
    fake.focus(kIdGo);
    const std::string path(c.length, 'p');
    EXPECT_EQ(logic.on_path_chosen(kIdOutputPath, path), c.taken);
    EXPECT_EQ(fake.text(kIdOutputPath), c.taken ? path : "before.txt");
    EXPECT_EQ(fake.focus_id, c.taken ? kIdOutputPath : kIdGo);
    ASSERT_EQ(fake.boxes.size(), c.taken ? 0u : 1u);
    if (!c.taken) {
      EXPECT_EQ(fake.boxes[0].text, "Please enter no more than 260 characters.");
      EXPECT_EQ(fake.boxes[0].kind, BoxKind::Prompt);
    }
  }
}

// The shared rules (dialog_rules.h) through the fake controls, with the
// commands a toolkit's dialog forwards to the logic.
class FakeDialogRules : public ::testing::TestWithParam<DialogRule>, public DialogUnderTest {
 protected:
  FakeDialogRules() {
    logic.on_init_dialog();
    fake.boxes.clear();
  }

  ControlAccess& access() override { return fake; }
  void click(int id) override {
    bool radio = std::find(std::begin(kStopWordsGroup), std::end(kStopWordsGroup), id) !=
                     std::end(kStopWordsGroup) ||
                 std::find(std::begin(kMethodGroup), std::end(kMethodGroup), id) !=
                     std::end(kMethodGroup);
    if (radio) {
      fake.click_radio(id);
    } else {
      fake.toggle(id);
    }
    if (id == kIdMethodUnconcern) logic.on_radio_unconcern();
    if (id == kIdStopNone || id == kIdStopInternal) logic.on_radio_stop_words();
  }
  void enter(int id, const std::string& text) override { fake.controls.at(id).text = text; }
  bool shown(int id) override { return fake.controls.at(id).shown; }
  bool all_selected(int id) override { return fake.selected == id; }
  std::pair<int, int> spin_range(int id) override {
    return {fake.controls.at(id).spin_low, fake.controls.at(id).spin_high};
  }
  bool read_settings(RunSettings& out) override { return logic.read_settings(out); }
  const RunSettings& current_settings() override { return logic.current_settings(); }
  std::vector<ShownBox> boxes() override {
    std::vector<ShownBox> shown_boxes;
    for (const FakeBox& box : fake.boxes) shown_boxes.push_back({box.text, box.kind});
    return shown_boxes;
  }

  FakeControls fake;
  MainDialogLogic logic{fake};
};

TEST_P(FakeDialogRules, Holds) { GetParam().check(*this); }

INSTANTIATE_TEST_SUITE_P(Rules, FakeDialogRules, ::testing::ValuesIn(dialog_rules()), rule_name);

TEST_F(DialogLogicTest, GoRunsWithTheControlsDisabledAndRestoresThemAfter) {
  name_files();
  fake.focus(kIdOutputPath);
  const std::map<int, bool> before = fake.enabled_states();
  std::map<int, bool> during;
  bool busy_during = false;
  bool progress_shown = false;
  int focus_during = 0;
  fake.during_run = [&] {
    during = fake.enabled_states();
    focus_during = fake.focus_id;
    busy_during = fake.busy;
    progress_shown = fake.controls[kIdProgress].shown && !fake.controls[kIdStatusLine].shown;
  };

  EXPECT_EQ(logic.on_go(), RunOutcome::Completed);

  EXPECT_EQ(files.output_text(), "Elephant\r\nelephant\r\n");
  EXPECT_TRUE(busy_during);
  EXPECT_TRUE(progress_shown);
  EXPECT_EQ(focus_during, kIdProgress);  // keys still reach the dialog
  for (const auto& [id, enabled] : during) EXPECT_EQ(enabled, id == kIdProgress) << id;
  // Every control as before the run, the disabled ones disabled.
  EXPECT_EQ(fake.enabled_states(), before);
  EXPECT_FALSE(fake.busy);
  EXPECT_EQ(fake.busy_changes, 2);
  EXPECT_FALSE(logic.running());
  EXPECT_TRUE(fake.controls[kIdStatusLine].shown);
  EXPECT_FALSE(fake.controls[kIdProgress].shown);
  EXPECT_EQ(fake.progress, fake.progress_high);
  EXPECT_EQ(fake.focus_id, kIdOutputPath);
  EXPECT_TRUE(fake.boxes.empty());
  EXPECT_EQ(files.temp_files_left(), 0u);
}

// After a completed run the status line names the encoding read and the
// distinct words; the next run starts from the line's first text again, and
// a failed one leaves it there.
TEST_F(DialogLogicTest, TheStatusLineSaysWhatACompletedRunFound) {
  std::string many;  // 1234 distinct words, each with a letter past ASCII
  for (int i = 0; i < 1234; ++i) {
    many += "\xC3\xA9";
    for (int n = i, k = 0; k < 3; ++k, n /= 26) many += static_cast<char>('a' + n % 26);
    many += ' ';
  }
  struct Case {
    const char* name;
    std::string source;
    std::string status;
  } cases[] = {
      {"ascii", kSentence, "ASCII - 2 words"},
      {"utf-8", many + many, "UTF-8 - 1,234 words"},
      {"utf-16", std::string("\xFF\xFEw\0o\0r\0d\0", 10), "UTF-16LE - 1 word"},
  };
  fake.type(kIdOutputPath, files.output());
  fake.type(kIdSourcePath, files.source());
  for (const Case& c : cases) {
    write_file(files.source(), c.source);
    EXPECT_EQ(logic.on_go(), RunOutcome::Completed) << c.name;
    EXPECT_EQ(fake.controls[kIdStatusLine].text, c.status) << c.name;
    EXPECT_TRUE(fake.controls[kIdStatusLine].shown) << c.name;
  }
  fake.type(kIdSourcePath, files.file("missing.txt"));
  EXPECT_EQ(logic.on_go(), RunOutcome::SourceFailed);
  EXPECT_EQ(fake.controls[kIdStatusLine].text, kStatusLineText);
}

TEST(FinishedRunStatusTest, GroupsThousandsAndNamesTheEncoding) {
  struct Case {
    const char* encoding;
    uint64_t words;
    const char* line;
  } cases[] = {
      {"UTF-8", 106275, "UTF-8 - 106,275 words"}, {"ASCII", 0, "ASCII - 0 words"},
      {"mixed", 1, "mixed - 1 word"},             {"UTF-16BE", 999, "UTF-16BE - 999 words"},
      {"Windows-1252", 1000, "Windows-1252 - 1,000 words"},
      {"UTF-8", 12345678901, "UTF-8 - 12,345,678,901 words"}, {"", 7, "7 words"},
  };
  for (const Case& c : cases) {
    RunStats stats;
    stats.encoding = c.encoding;
    stats.distinct_words = c.words;
    EXPECT_EQ(finished_run_status(stats), c.line);
  }
}

TEST_F(DialogLogicTest, RunErrorsShowAnErrorBox) {
  fake.type(kIdSourcePath, files.file("missing.txt"));
  fake.type(kIdOutputPath, files.output());
  EXPECT_EQ(logic.on_go(), RunOutcome::SourceFailed);
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_EQ(fake.boxes[0].text, "Err: [OnBtnSrc]: Can't open Src file.");
  EXPECT_EQ(fake.boxes[0].kind, BoxKind::Error);
  EXPECT_FALSE(logic.running());
}

// A bad value met by the run's reading: the prompt, no output, and the focus
// on the bad value once the controls are enabled again.
TEST_F(DialogLogicTest, ABadValueEndsTheRunWithTheFocusOnIt) {
  name_files();
  fake.type(kIdMaxEdit, "3");
  fake.focus(kIdGo);
  EXPECT_EQ(logic.on_go(), RunOutcome::InvalidSettings);
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_EQ(fake.boxes[0].text, kRangePrompt);
  EXPECT_FALSE(std::filesystem::exists(files.output()));
  EXPECT_EQ(fake.focus_id, kIdMaxEdit);
  EXPECT_EQ(fake.selected, kIdMaxEdit);
  EXPECT_TRUE(fake.enabled(kIdMaxEdit));
}

struct StopCase {
  const char* name;
  bool answer_yes;
  RunOutcome outcome;
  const char* output;  // null: no output file
  friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
};

class DialogLogicStopTest : public DialogLogicTest,
                            public ::testing::WithParamInterface<StopCase> {};

// Escape or the close box during a run: the question, and on Yes the run
// stops with no message, no output and no temporary file; on No it goes on.
// Go and further cancels meanwhile are ignored; the dialog stays open.
TEST_P(DialogLogicStopTest, CancelDuringARunAsksToStopIt) {
  const StopCase& c = GetParam();
  name_files();
  fake.answer_yes = c.answer_yes;
  bool dialog_stayed = false;
  bool go_ignored = false;
  fake.during_run = [&] {
    if (fake.progress == 0 || !fake.questions.empty()) return;  // once, in the word pass
    dialog_stayed = !logic.on_cancel();
    go_ignored = !logic.on_go().has_value();
  };
  fake.while_asking = [&] { EXPECT_FALSE(logic.on_cancel()); };

  EXPECT_EQ(logic.on_go(), c.outcome);

  EXPECT_EQ(fake.questions, std::vector<std::string>{"Stop the run?"});
  EXPECT_TRUE(dialog_stayed);
  EXPECT_TRUE(go_ignored);
  EXPECT_TRUE(fake.boxes.empty());
  EXPECT_EQ(std::filesystem::exists(files.output()), c.output != nullptr);
  if (c.output != nullptr) {
    EXPECT_EQ(files.output_text(), c.output);
  }
  EXPECT_EQ(files.temp_files_left(), 0u);
  EXPECT_FALSE(logic.running());
  EXPECT_FALSE(fake.busy);
  EXPECT_TRUE(fake.enabled(kIdGo));

  // The next run starts afresh and completes.
  fake.during_run = nullptr;
  EXPECT_EQ(logic.on_go(), RunOutcome::Completed);
  EXPECT_EQ(files.output_text(), "Elephant\r\nelephant\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DialogLogicStopTest,
    ::testing::Values(StopCase{"Yes", true, RunOutcome::Cancelled, nullptr},
                      StopCase{"No", false, RunOutcome::Completed, "Elephant\r\nelephant\r\n"}),
    case_name<StopCase>);

// A run that ends without an output name leaves the source mapped; cancel
// lets go of it and lets the dialog end.
TEST_F(DialogLogicTest, CancelWhenIdleReleasesTheSourceAndEnds) {
  name_files();
  fake.type(kIdOutputPath, "");
  EXPECT_EQ(logic.on_go(), RunOutcome::NoOutputName);
  EXPECT_TRUE(logic.source_is_open());
  EXPECT_TRUE(logic.on_cancel());
  EXPECT_FALSE(logic.source_is_open());
  EXPECT_TRUE(fake.questions.empty());
}

// The progress range of any 64-bit source size fits the bar's int range; a
// source of unknown size (a stream) leaves the bar at the start.
TEST_F(DialogLogicTest, ProgressOfLargeRangesFitsTheBar) {
  constexpr uint64_t kFiveGiB = uint64_t{5} << 30;
  struct {
    uint64_t low, high, position;
    int expected_high, expected_position;
  } const cases[] = {
      {0, 100, 50, 100, 50},
      {0, 0, 0, 1, 0},
      {0, 0, 12345678, 1, 0},
      {0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x7FFFFFFF, 0x7FFFFFFF},
      {0, 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFF, 0x40000000},
      {0, kFiveGiB, kFiveGiB, 0x50000000, 0x50000000},
      {0, kFiveGiB, uint64_t{1} << 32, 0x50000000, 0x40000000},
      {0, UINT64_MAX, UINT64_MAX / 2, 0x7FFFFFFF, 0x3FFFFFFF},
  };
  for (const auto& c : cases) {
    logic.set_range(c.low, c.high);
    logic.set_position(c.position);
    EXPECT_EQ(fake.progress_high, c.expected_high) << c.high;
    EXPECT_EQ(fake.progress, c.expected_position) << c.high;
  }
}

}  // namespace
}  // namespace vocabulor::testing

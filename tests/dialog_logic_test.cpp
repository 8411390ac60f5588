// The main dialog's logic, headless, through fake controls: the initial
// state, the settings exchange with its prompts and focus, the radio rules,
// runs from "&Go !" and the controls around them, and stopping a run.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "ui/dialog/main_dialog_logic.h"
#include "fake_controls.h"
#include "run_fixture.h"

namespace vocabulor::testing {
namespace {

constexpr char kSentence[] = "The cat saw the Elephant and the elephant saw the cat.";
constexpr char kRangePrompt[] = "Please enter a number between 4 and 10.";
constexpr char kNumberPrompt[] = "Please enter a number.";
constexpr char kLengthPrompt[] = "Please enter no more than 260 characters.";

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

TEST_F(DialogLogicTest, StartsIdleWithTheDefaultsAndTheRadioRulesApplied) {
  EXPECT_EQ(fake.text(kIdMinEdit), "4");
  EXPECT_EQ(fake.text(kIdMaxEdit), "10");
  for (int id : {kIdSourcePath, kIdOutputPath, kIdStopListPath}) {
    EXPECT_EQ(fake.text(id), "") << id;
    EXPECT_EQ(fake.controls[id].limit, 260u) << id;
  }
  // Exactly the first button of each radio group, and no check box.
  int checked = 0;
  for (const auto& [id, control] : fake.controls) checked += control.checked ? 1 : 0;
  EXPECT_EQ(checked, 2);
  EXPECT_TRUE(fake.checked(kIdStopNone));
  EXPECT_TRUE(fake.checked(kIdMethodUnconcern));
  EXPECT_TRUE(fake.controls[kIdStatusLine].shown);
  EXPECT_FALSE(fake.controls[kIdProgress].shown);
  EXPECT_FALSE(fake.enabled(kIdWordCount));
  EXPECT_FALSE(fake.enabled(kIdStopListPath));
  EXPECT_FALSE(fake.enabled(kIdStopListBrowse));
  EXPECT_TRUE(fake.boxes.empty());
  EXPECT_FALSE(fake.busy);
}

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

struct PromptCase {
  const char* name;
  int id;
  std::string text;
  const char* prompt;
  bool min_read;     // Min (first in the exchange) holds its new value
  bool source_read;  // the source path (after the numbers) holds its new value
  friend void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }
};

class DialogLogicPromptTest : public DialogLogicTest,
                              public ::testing::WithParamInterface<PromptCase> {};

// Reading stops at the first bad value: one prompt, the focus and the
// selection on it, the settings before it read and none after it.
TEST_P(DialogLogicPromptTest, ReadingStopsAtTheFirstBadValue) {
  const PromptCase& c = GetParam();
  fake.type(kIdMinEdit, "5");
  fake.type(kIdSourcePath, "in.txt");
  fake.controls[c.id].limit = 0;  // a longer text can still come from a paste
  fake.type(c.id, c.text);
  fake.toggle(kIdBreakUnderscore);  // exchanged after every edit
  fake.focus(kIdGo);

  RunSettings read;
  EXPECT_FALSE(logic.read_settings(read));

  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_EQ(fake.boxes[0].text, c.prompt);
  EXPECT_EQ(fake.boxes[0].kind, BoxKind::Prompt);
  EXPECT_EQ(fake.focus_id, c.id);
  EXPECT_EQ(fake.selected, c.id);
  EXPECT_EQ(read.min_length == 5, c.min_read);
  EXPECT_EQ(read.source_path == "in.txt", c.source_read);
  EXPECT_FALSE(read.break_underscore);
}

INSTANTIATE_TEST_SUITE_P(
    BadValues, DialogLogicPromptTest,
    ::testing::Values(
        PromptCase{"MinBelowRange", kIdMinEdit, "3", kRangePrompt, false, false},
        PromptCase{"MinEmpty", kIdMinEdit, "", kNumberPrompt, false, false},
        PromptCase{"MinLetters", kIdMinEdit, "4x", kNumberPrompt, false, false},
        PromptCase{"MaxAboveRange", kIdMaxEdit, "11", kRangePrompt, true, false},
        PromptCase{"MaxBeyond32Bits", kIdMaxEdit, "4294967296", kNumberPrompt, true, false},
        PromptCase{"SourceTooLong", kIdSourcePath, std::string(261, 's'), kLengthPrompt, true,
                   false},
        PromptCase{"OutputTooLong", kIdOutputPath, "/tmp/" + std::string(256, 'o'),
                   kLengthPrompt, true, true},
        PromptCase{"StopListTooLong", kIdStopListPath, std::string(261, 'x'), kLengthPrompt,
                   true, true}),
    case_name<PromptCase>);

TEST_F(DialogLogicTest, PathsOf260CharactersPass) {
  for (int id : {kIdSourcePath, kIdOutputPath, kIdStopListPath}) {
    fake.type(id, std::string(300, 'p'));
    EXPECT_EQ(fake.text(id).size(), 260u) << id;
  }
  RunSettings read;
  EXPECT_TRUE(logic.read_settings(read));
  EXPECT_TRUE(fake.boxes.empty());
}

TEST_F(DialogLogicTest, UnconcernClearsAndDisablesWordCount) {
  fake.enable(kIdWordCount, true);
  fake.toggle(kIdWordCount);
  fake.click_radio(kIdMethodUnconcern);
  logic.on_radio_unconcern();
  EXPECT_FALSE(fake.checked(kIdWordCount));
  EXPECT_FALSE(fake.enabled(kIdWordCount));
  EXPECT_FALSE(logic.current_settings().word_count);
}

TEST_F(DialogLogicTest, StopWordRadiosKeepTheStopListDisabled) {
  for (int radio : {kIdStopInternal, kIdStopNone}) {
    fake.enable(kIdStopListPath, true);
    fake.enable(kIdStopListBrowse, true);
    fake.click_radio(radio);
    logic.on_radio_stop_words();
    EXPECT_FALSE(fake.enabled(kIdStopListPath)) << radio;
    EXPECT_FALSE(fake.enabled(kIdStopListBrowse)) << radio;
    EXPECT_EQ(logic.current_settings().stop_words, radio == kIdStopInternal ? 1 : 0);
  }
}

struct RadioAfterBadValueCase {
  const char* name;
  int radio;
  int bad_id;
  std::string bad_text;
  bool max_written_back;  // Max comes before the bad value
  friend void PrintTo(const RadioAfterBadValueCase& c, std::ostream* os) { *os << c.name; }
};

class DialogLogicRadioTest : public DialogLogicTest,
                             public ::testing::WithParamInterface<RadioAfterBadValueCase> {};

// A radio rule reads and writes back the settings. After a failed reading
// it writes back only what the reading got to: what the user typed in the
// bad control and after it stays as typed.
TEST_P(DialogLogicRadioTest, RadioAfterABadValueKeepsWhatWasTyped) {
  const RadioAfterBadValueCase& c = GetParam();
  fake.type(kIdMaxEdit, " 8 ");
  fake.controls[c.bad_id].limit = 0;
  fake.type(c.bad_id, c.bad_text);
  fake.type(kIdSourcePath, "typed/source.txt");
  fake.type(kIdStopListPath, "typed/stop.txt");
  fake.toggle(kIdCaseInsensitive);

  fake.click_radio(c.radio);
  if (c.radio == kIdMethodUnconcern) {
    logic.on_radio_unconcern();
  } else {
    logic.on_radio_stop_words();
  }

  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_EQ(fake.focus_id, c.bad_id);
  EXPECT_EQ(fake.text(c.bad_id), c.bad_text);
  EXPECT_EQ(fake.text(kIdSourcePath), "typed/source.txt");
  EXPECT_EQ(fake.text(kIdStopListPath), "typed/stop.txt");
  EXPECT_TRUE(fake.checked(kIdCaseInsensitive));
  EXPECT_TRUE(fake.checked(c.radio));
  EXPECT_EQ(fake.text(kIdMaxEdit), c.max_written_back ? "8" : " 8 ");
  EXPECT_FALSE(fake.enabled(kIdWordCount));
  EXPECT_FALSE(fake.enabled(kIdStopListPath));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DialogLogicRadioTest,
    ::testing::Values(
        RadioAfterBadValueCase{"InternalListMinEmpty", kIdStopInternal, kIdMinEdit, "", false},
        RadioAfterBadValueCase{"NoneMinTooSmall", kIdStopNone, kIdMinEdit, "2", false},
        RadioAfterBadValueCase{"UnconcernMinEmpty", kIdMethodUnconcern, kIdMinEdit, "", false},
        RadioAfterBadValueCase{"InternalListOutputTooLong", kIdStopInternal, kIdOutputPath,
                               std::string(261, 'o'), true}),
    case_name<RadioAfterBadValueCase>);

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

// The progress range of a 32-bit file size fits the bar's int range.
TEST_F(DialogLogicTest, ProgressOfLargeRangesFitsTheBar) {
  struct {
    uint32_t low, high, position;
    int expected_high, expected_position;
  } const cases[] = {
      {0, 100, 50, 100, 50},
      {0, 0, 0, 1, 0},
      {0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x7FFFFFFF, 0x7FFFFFFF},
      {0, 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFF, 0x40000000},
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

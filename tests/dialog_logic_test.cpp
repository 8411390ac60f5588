// The main dialog's logic, headless, through fake controls: the initial
// state, the settings exchange with its prompts and focus, the radio rules,
// runs from "&Go !" and the controls around them, and stopping a run.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ui/dialog/dialog_template.h"
#include "ui/dialog/main_dialog_logic.h"
#include "ui/dialog/run_report_text.h"
#include "ui/dialog/settings_store.h"
#include "dialog_rules.h"
#include "fake_controls.h"
#include "run_fixture.h"

namespace vocabulor::testing {
namespace {

constexpr char kSentence[] = "The cat saw the Elephant and the elephant saw the cat.";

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
    if (id == kIdGo) {
      last_go = logic.on_go();
      return;
    }
    const bool radio = !radio_group_of(id).empty();
    if (radio) {
      fake.click_radio(id);
    } else {
      fake.toggle(id);
    }
    if (id == kIdMethodUnconcern) logic.on_radio_unconcern();
    if (id == kIdStopNone || id == kIdStopInternal || id == kIdStopExternal) {
      logic.on_radio_stop_words();
    }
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
  bool idle() override { return !fake.busy && !logic.running(); }
  std::optional<RunOutcome> go_outcome() override { return last_go; }
  // Where a toolkit's dialog puts a file dropped over `over`.
  void drop(const std::string& path, int over, DropTarget) override {
    logic.on_path_chosen(over == kIdOutputPath ? kIdOutputPath : kIdSourcePath, path,
                         PathOrigin::Dropped);
  }

  FakeControls fake;
  MainDialogLogic logic{fake};
  std::optional<RunOutcome> last_go;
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

// After a completed run the status line names the encoding read, the
// distinct words, the words read, the time and the peak memory, and "&Open"
// shows; the next run starts from the line's first text again.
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
    std::string status;  // before the time
  } cases[] = {
      {"ascii", kSentence, "ASCII - 2 distinct words of 11 - "},
      {"utf-8", many + many, "UTF-8 - 1,234 distinct words of 2,468 - "},
      {"utf-16", std::string("\xFF\xFEw\0o\0r\0d\0", 10), "UTF-16LE - 1 distinct word of 1 - "},
      // A source that looks binary is named first, without its folders.
      {"binary", std::string("word\0other", 10),
       std::filesystem::path(files.source()).filename().string() +
           " looks binary (NUL bytes near its start) - ASCII - 2 distinct words of 2 - "},
  };
  fake.type(kIdOutputPath, files.output());
  fake.type(kIdSourcePath, files.source());
  for (const Case& c : cases) {
    write_file(files.source(), c.source);
    std::string line_during_run;
    bool open_shown_during_run = true;
    fake.during_run = [&] {
      line_during_run = fake.controls[kIdStatusLine].text;
      open_shown_during_run = fake.controls[kIdOpenList].shown;
    };
    EXPECT_EQ(logic.on_go(), RunOutcome::Completed) << c.name;
    EXPECT_EQ(line_during_run, kStatusLineText) << c.name;
    EXPECT_FALSE(open_shown_during_run) << c.name;
    const std::string& line = fake.controls[kIdStatusLine].text;
    EXPECT_EQ(line.substr(0, c.status.size()), c.status) << c.name;
    // The time, then the run's peak memory.
    EXPECT_NE(line.find(" s - peak memory "), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with(" MiB")) << line;
    EXPECT_TRUE(fake.controls[kIdStatusLine].shown) << c.name;
    EXPECT_TRUE(fake.controls[kIdOpenList].shown) << c.name;
  }
}

TEST(WarningStatusTest, DropsTheWordWarningTheFoldersAndThePeriod) {
  EXPECT_EQ(warning_status("Warning: /texts/a b/x.bin looks binary (NUL bytes near its start)."),
            "x.bin looks binary (NUL bytes near its start)");
  EXPECT_EQ(warning_status("Warning: C:\\texts\\x.bin looks binary (NUL)."), "x.bin looks binary (NUL)");
  EXPECT_EQ(warning_status("Warning: standard input looks binary (NUL)."), "standard input looks binary (NUL)");
}

TEST(FinishedRunStatusTest, GroupsThousandsAndNamesTheEncodingAndTheTime) {
  struct Case {
    const char* encoding;
    uint64_t distinct;
    uint64_t seen;
    double seconds;
    const char* line;
  } cases[] = {
      {"UTF-8", 106275, 1482113, 0.4, "UTF-8 - 106,275 distinct words of 1,482,113 - 0.4 s"},
      {"ASCII", 0, 0, 0.0, "ASCII - 0 distinct words of 0 - 0.0 s"},
      {"mixed", 1, 1, 9.94, "mixed - 1 distinct word of 1 - 9.9 s"},
      {"UTF-16BE", 999, 1000, 12.4, "UTF-16BE - 999 distinct words of 1,000 - 12 s"},
      {"Windows-1252", 1000, 5000, 125.2,
       "Windows-1252 - 1,000 distinct words of 5,000 - 2 min 5 s"},
      {"UTF-8", 12345678901, 12345678901, 3,
       "UTF-8 - 12,345,678,901 distinct words of 12,345,678,901 - 3.0 s"},
      {"", 7, 8, 1, "7 distinct words of 8 - 1.0 s"},
  };
  for (const Case& c : cases) {
    RunStats stats;
    stats.encoding = c.encoding;
    stats.distinct_words = c.distinct;
    stats.words_seen = c.seen;
    EXPECT_EQ(finished_run_status(stats, c.seconds), c.line);
  }
}

// A run that held memory adds its peak, all parts together, to the line.
TEST(FinishedRunStatusTest, EndsWithThePeakMemory) {
  struct Case {
    PeakMemory peak;
    const char* line;
  } cases[] = {
      {{.index_pages = 8u << 20, .source_windows = (4u << 20) + (3u << 19) / 5},
       "UTF-8 - 2 distinct words of 3 - 0.4 s - peak memory 12.3 MiB"},
      {{.index_pages = 1, .known_keys = 1, .batches = 1, .chunks = 1, .stop_words = 1, .source_windows = 1},
       "UTF-8 - 2 distinct words of 3 - 0.4 s - peak memory 0.0 MiB"},
      {{.batches = 300ull << 20, .chunks = 724ull << 20},
       "UTF-8 - 2 distinct words of 3 - 0.4 s - peak memory 1024.0 MiB"},
  };
  for (const Case& c : cases) {
    RunStats stats;
    stats.encoding = "UTF-8";
    stats.distinct_words = 2;
    stats.words_seen = 3;
    stats.peak_memory = c.peak;
    EXPECT_EQ(finished_run_status(stats, 0.4), c.line);
  }
}

TEST(FailedRunStatusTest, KeepsTheMessageWithoutItsHeadAndAddsTheCause) {
  EXPECT_EQ(failed_run_status("Err: [OnBtnSrc]: Can't open Src file.", "Is a directory"),
            "Can't open Src file - Is a directory");
  EXPECT_EQ(failed_run_status("Err: [OnBtnGo]: Gimme Out file name.", ""), "Gimme Out file name");
  EXPECT_EQ(failed_run_status("Err: [OnBtnGo]: Out of memory.", nullptr), "Out of memory");
}

// The system's wording of a cause differs between platforms; the run's own
// causes are exact.
constexpr const char* kSystemCause = nullptr;

struct FailureCase {
  const char* name;
  const char* source;  // its text; null: no source file
  const char* output;  // in the fixture's directory; "" for none
  const char* message;  // the box's first line
  const char* cause;    // without its period; "" for none, kSystemCause for the system's
  int focus;
  const char* status;   // the status line up to the cause
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

// The cause at the end of a failed run's status line, after " - ".
std::string status_cause(const std::string& status) {
  const size_t dash = status.find(" - ");
  return dash == std::string::npos ? std::string() : status.substr(dash + 3);
}

class DialogLogicFailureTest : public DialogLogicTest,
                               public ::testing::WithParamInterface<FailureCase> {};

// A failed run: the box names the file and the cause under the run's own
// first line, the status line gives the short cause, the focus goes to the
// field to correct, and "&Open" stays hidden.
TEST_P(DialogLogicFailureTest, AFailedRunSaysWhyAndWhere) {
  const FailureCase& c = GetParam();
  const std::string source = files.file("source.txt");
  if (c.source != nullptr) write_file(source, c.source);
  fake.type(kIdSourcePath, source);
  const std::string output = *c.output == '\0' ? "" : files.file(c.output);
  fake.type(kIdOutputPath, output);
  fake.focus(kIdGo);

  logic.on_go();

  ASSERT_EQ(fake.boxes.size(), 1u);
  const std::string& text = fake.boxes[0].text;
  EXPECT_EQ(fake.boxes[0].kind, BoxKind::Error);
  EXPECT_EQ(text.substr(0, text.find('\n')), c.message);
  const std::string& status = fake.controls[kIdStatusLine].text;
  EXPECT_EQ(status.substr(0, std::string(c.status).size()), c.status);
  const std::string cause = status_cause(status);
  if (c.cause == kSystemCause || *c.cause != '\0') {
    EXPECT_EQ(cause, c.cause == kSystemCause ? cause : c.cause);
    EXPECT_FALSE(cause.empty());
    const std::string file = c.focus == kIdSourcePath ? source : output;
    EXPECT_EQ(text, std::string(c.message) + "\n\n" + file + "\n" + cause + ".");
  } else {
    EXPECT_EQ(text, c.message);
    EXPECT_EQ(status, c.status);
  }
  EXPECT_EQ(fake.focus_id, c.focus);
  EXPECT_FALSE(fake.controls[kIdOpenList].shown);
  EXPECT_FALSE(logic.running());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, DialogLogicFailureTest,
    ::testing::Values(
        FailureCase{"MissingSource", nullptr, "out.txt", "Err: [OnBtnSrc]: Can't open Src file.",
                    kSystemCause, kIdSourcePath, "Can't open Src file - "},
        FailureCase{"EmptySource", "", "out.txt", "Err: [OnBtnSrc]: Can't open Src file.",
                    "The file is empty", kIdSourcePath, "Can't open Src file - "},
        FailureCase{"NoOutputName", kSentence, "", "Err: [OnBtnGo]: Gimme Out file name.", "",
                    kIdOutputPath, "Gimme Out file name"},
        FailureCase{"OutputInAMissingFolder", kSentence, "missing/out.txt",
                    "Err: [OnBtnGo]: Can't create Out file.", kSystemCause, kIdOutputPath,
                    "Can't create Out file - "}),
    case_name<FailureCase>);

struct StopCase {
  const char* name;
  CancelWay way;
  bool answer_yes;
  RunOutcome outcome;
  const char* output;  // null: no output file
  friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
};

class DialogLogicStopTest : public DialogLogicTest,
                            public ::testing::WithParamInterface<StopCase> {};

// Escape or the close box during a run: the question, and on Yes the run
// stops with no message, no output and no temporary file, "Stopped." on the
// status line, and the dialog ends when its window was being closed; on No
// the run goes on and the dialog stays. Go and further cancels meanwhile
// are ignored.
TEST_P(DialogLogicStopTest, CancelDuringARunAsksToStopIt) {
  const StopCase& c = GetParam();
  name_files();
  fake.answer_yes = c.answer_yes;
  bool dialog_stayed = false;
  bool go_ignored = false;
  fake.during_run = [&] {
    if (fake.progress == 0 || !fake.questions.empty()) return;  // once, in the word pass
    dialog_stayed = !logic.on_cancel(c.way);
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
  const bool ends = c.answer_yes && c.way == CancelWay::CloseWindow;
  EXPECT_EQ(fake.dialog_ends, ends ? 1 : 0);
  EXPECT_FALSE(logic.source_is_open());
  EXPECT_EQ(fake.controls[kIdStatusLine].text.substr(0, 8), c.answer_yes ? "Stopped." : "ASCII - ");

  // The next run starts afresh and completes.
  fake.during_run = nullptr;
  EXPECT_EQ(logic.on_go(), RunOutcome::Completed);
  EXPECT_EQ(files.output_text(), "Elephant\r\nelephant\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DialogLogicStopTest,
    ::testing::Values(
        StopCase{"EscapeYes", CancelWay::Escape, true, RunOutcome::Cancelled, nullptr},
        StopCase{"EscapeNo", CancelWay::Escape, false, RunOutcome::Completed,
                 "Elephant\r\nelephant\r\n"},
        StopCase{"CloseYes", CancelWay::CloseWindow, true, RunOutcome::Cancelled, nullptr},
        StopCase{"CloseNo", CancelWay::CloseWindow, false, RunOutcome::Completed,
                 "Elephant\r\nelephant\r\n"}),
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

struct OptionRun {
  const char* name;
  std::vector<int> ticked;  // check boxes and radio buttons the user clicks
  const char* stop_list;    // the stop-list file's text; null: none written
  const char* output;
  friend void PrintTo(const OptionRun& c, std::ostream* os) { *os << c.name; }
};

class DialogLogicOptionTest : public DialogLogicTest,
                              public ::testing::WithParamInterface<OptionRun> {};

// "Word &count" writes each word's count before it (and before its length),
// as the command line's --count does; "&External file" drops the words of
// the stop list's file, compared as the source's lower-cased copies are.
TEST_P(DialogLogicOptionTest, TheRunWritesWhatTheOptionsSay) {
  const OptionRun& c = GetParam();
  name_files();
  if (c.stop_list != nullptr) {
    write_file(files.file("stop.txt"), c.stop_list);
    fake.type(kIdStopListPath, files.file("stop.txt"));
  }
  for (int id : c.ticked) {
    fake.click_radio(id);  // for a check box, the tick
    if (id == kIdStopExternal) logic.on_radio_stop_words();
  }
  EXPECT_EQ(logic.on_go(), RunOutcome::Completed);
  EXPECT_EQ(files.output_text(), c.output);
  EXPECT_TRUE(fake.boxes.empty());
  EXPECT_EQ(files.temp_files_left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Options, DialogLogicOptionTest,
    ::testing::Values(
        OptionRun{"WordCount", {kIdWordCount}, nullptr, "      1  Elephant\r\n      1  elephant\r\n"},
        OptionRun{"WordCountCaseInsensitive", {kIdWordCount, kIdCaseInsensitive}, nullptr,
                  "      2  elephant\r\n"},
        OptionRun{"WordCountAndSize", {kIdWordCount, kIdWordSize}, nullptr,
                  "      1    8  Elephant\r\n      1    8  elephant\r\n"},
        OptionRun{"ExternalFile", {kIdStopExternal}, "# mine\nelephant\n", ""},
        OptionRun{"ExternalFileOtherWords", {kIdStopExternal}, "tiger lion", "Elephant\r\nelephant\r\n"},
        OptionRun{"StopListUnusedWithNone", {}, "elephant", "Elephant\r\nelephant\r\n"}),
    case_name<OptionRun>);

// A stop list that cannot be read fails the run with its name and cause,
// and the focus goes to its path.
TEST_F(DialogLogicTest, AnUnreadableStopListPutsTheFocusOnIt) {
  name_files();
  const std::string stop = files.file("no-stop.txt");
  fake.type(kIdStopListPath, stop);
  fake.click_radio(kIdStopExternal);
  logic.on_radio_stop_words();
  fake.focus(kIdGo);
  EXPECT_EQ(logic.on_go(), RunOutcome::StopFileFailed);
  ASSERT_EQ(fake.boxes.size(), 1u);
  const std::string& status = fake.controls[kIdStatusLine].text;
  const std::string cause = status_cause(status);
  EXPECT_EQ(status, "Can't read stop-word file - " + cause);
  EXPECT_FALSE(cause.empty());
  EXPECT_EQ(fake.boxes[0].text,
            "Err: [OnBtnGo]: Can't read stop-word file.\n\n" + stop + "\n" + cause + ".");
  EXPECT_EQ(fake.focus_id, kIdStopListPath);
  EXPECT_FALSE(std::filesystem::exists(files.output()));
}

struct ChosenPath {
  const char* name;
  int edit;
  std::string path;
  std::string output_before;
  std::string output_after;
  friend void PrintTo(const ChosenPath& c, std::ostream* os) { *os << c.name; }
};

class DialogLogicPathTest : public DialogLogicTest,
                            public ::testing::WithParamInterface<ChosenPath> {};

// A source chosen, dropped or given on the command line, while Output is
// empty, proposes NAME-words.txt beside it; an Output already there stays.
TEST_P(DialogLogicPathTest, ASourceProposesAnOutputBesideIt) {
  const ChosenPath& c = GetParam();
  for (PathOrigin origin : {PathOrigin::Chooser, PathOrigin::Dropped, PathOrigin::Argument}) {
    fake.set_text(kIdSourcePath, "");
    fake.set_text(kIdOutputPath, c.output_before);
    EXPECT_TRUE(logic.on_path_chosen(c.edit, c.path, origin));
    EXPECT_EQ(fake.text(c.edit), c.path);
    EXPECT_EQ(fake.text(kIdOutputPath), c.edit == kIdOutputPath ? c.path : c.output_after);
    EXPECT_EQ(fake.focus_id, c.edit);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DialogLogicPathTest,
    ::testing::Values(ChosenPath{"SourceInAFolder", kIdSourcePath, "/texts/book.txt", "",
                                 "/texts/book-words.txt"},
                      ChosenPath{"SourceWithoutExtension", kIdSourcePath, "/texts/notes", "",
                                 "/texts/notes-words.txt"},
                      ChosenPath{"DotInTheFolderOnly", kIdSourcePath, "/a.b/notes", "",
                                 "/a.b/notes-words.txt"},
                      ChosenPath{"SourceAlone", kIdSourcePath, "book.txt", "", "book-words.txt"},
                      ChosenPath{"OutputKept", kIdSourcePath, "/texts/book.txt", "/lists/mine.txt",
                                 "/lists/mine.txt"},
                      ChosenPath{"OutputItself", kIdOutputPath, "/lists/out.txt", "", ""}),
    case_name<ChosenPath>);

// A chooser starts in its edit's folder, else the source's, else the folder
// a chooser last chose from.
TEST_F(DialogLogicTest, AChooserStartsWhereTheFilesAre) {
  EXPECT_EQ(logic.chooser_folder(kIdOutputPath), "");
  logic.on_path_chosen(kIdStopListPath, "/lists/stop.txt", PathOrigin::Chooser);
  EXPECT_EQ(logic.chooser_folder(kIdOutputPath), "/lists");
  logic.on_path_chosen(kIdSourcePath, "/texts/book.txt", PathOrigin::Dropped);
  fake.set_text(kIdOutputPath, "");
  EXPECT_EQ(logic.chooser_folder(kIdOutputPath), "/texts");
  fake.set_text(kIdOutputPath, "/out/list.txt");
  EXPECT_EQ(logic.chooser_folder(kIdOutputPath), "/out");
  fake.set_text(kIdSourcePath, "book.txt");
  EXPECT_EQ(logic.chooser_folder(kIdSourcePath), "/lists");
}

// The settings of one start come back at the next: every option, the paths
// and the chooser's folder. A value that fails its check when the dialog
// ends keeps the one from before; nothing is prompted.
TEST_F(DialogLogicTest, SettingsComeBackAtTheNextStart) {
  const std::string folder = files.file("config/vocabulor");
  const std::string file = folder + "/vocabulor.ini";
  {
    FakeControls first;
    MainDialogLogic dialog{first};
    dialog.keep_settings_in(folder, file);
    dialog.on_init_dialog();
    first.type(kIdMinEdit, "5");
    first.type(kIdMaxEdit, "9");
    first.type(kIdSourcePath, "/texts/book.txt");
    first.type(kIdOutputPath, "/texts/list.txt");
    first.type(kIdStopListPath, "/texts/stop.txt");
    for (int id : {kIdBreakHyphen, kIdWordCount, kIdCaseInsensitive, kIdStopExternal, kIdEncodingWindows1252}) {
      first.click_radio(id);
    }
    dialog.on_path_chosen(kIdOutputPath, "/lists/list.txt", PathOrigin::Chooser);
    ASSERT_TRUE(dialog.on_cancel());
    first.type(kIdMaxEdit, "x");  // typed after: not read again
  }
  {
    FakeControls second;
    MainDialogLogic dialog{second};
    dialog.keep_settings_in(folder, file);
    dialog.on_init_dialog();
    EXPECT_EQ(second.text(kIdMinEdit), "5");
    EXPECT_EQ(second.text(kIdMaxEdit), "9");
    EXPECT_EQ(second.text(kIdSourcePath), "/texts/book.txt");
    EXPECT_EQ(second.text(kIdOutputPath), "/lists/list.txt");
    EXPECT_EQ(second.text(kIdStopListPath), "/texts/stop.txt");
    for (int id : {kIdBreakHyphen, kIdWordCount, kIdCaseInsensitive, kIdStopExternal, kIdEncodingWindows1252}) {
      EXPECT_TRUE(second.checked(id)) << id;
    }
    EXPECT_FALSE(second.checked(kIdBreakApostrophe));
    EXPECT_FALSE(second.checked(kIdEncodingAuto));
    EXPECT_TRUE(second.enabled(kIdStopListPath));  // "&External file" applies
    second.set_text(kIdSourcePath, "");
    EXPECT_EQ(dialog.chooser_folder(kIdSourcePath), "/lists");
    // A bad Min at the end: the earlier one is kept, the rest taken, no prompt.
    second.type(kIdMinEdit, "0");
    second.type(kIdSourcePath, "/texts/other.txt");
    ASSERT_TRUE(dialog.on_cancel());
    EXPECT_TRUE(second.boxes.empty());
  }
  const KeptSettings kept = load_kept_settings(file);
  EXPECT_EQ(kept.run.min_length, 5u);
  EXPECT_EQ(kept.run.source_path, "/texts/other.txt");
  EXPECT_EQ(kept.run.encoding, SourceEncoding::Windows1252);
  // Written beside and renamed: the folder holds the one file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()), 1);
}

// A store that is damaged, unreadable or no file at all gives the defaults,
// and the dialog starts.
TEST_F(DialogLogicTest, ADamagedStoreGivesTheDefaults) {
  const std::string folder = files.file("config");
  std::filesystem::create_directory(folder);
  const std::string garbage = folder + "/garbage.ini";
  write_file(garbage, std::string("\0\xFF[Vocabulor]\nmin=99\nmax=\nsource", 32));
  const std::string directory = folder + "/directory.ini";
  std::filesystem::create_directory(directory);
  for (const std::string& file : {garbage, directory, folder + "/missing.ini"}) {
    FakeControls controls;
    MainDialogLogic dialog{controls};
    dialog.keep_settings_in(folder, file);
    dialog.on_init_dialog();
    EXPECT_EQ(controls.text(kIdMinEdit), "4") << file;
    EXPECT_EQ(controls.text(kIdMaxEdit), "10") << file;
    EXPECT_EQ(controls.text(kIdSourcePath), "") << file;
    EXPECT_TRUE(controls.checked(kIdStopNone)) << file;
    EXPECT_TRUE(controls.boxes.empty()) << file;
  }
}

}  // namespace
}  // namespace vocabulor::testing

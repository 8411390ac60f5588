// The main dialog: its controls at start, the settings exchange with its
// prompts, the interface rules of the radio buttons, runs started from
// "&Go !", and cancel.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/gauge.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "app/dialog/control_ids.h"
#include "gui/dialog_fixture.h"
#include "support/platform_files.h"
#include "tests/temp_dir.h"

namespace vocabulor::gui_testing {
namespace {

using vocabulor::testing::read_file;
using vocabulor::testing::TempDir;
using vocabulor::testing::write_file;

// Hands gtest the case's own `name` field as the parameter suffix, so a case shows up as, for
// example, BadValues/DialogPromptTest.GoPromptsForTheFirstBadValueAndWritesNothing/MinEmpty.
template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

// With the default lengths of 4 to 10, only Elephant and elephant qualify; The, cat, saw, the and
// and are too short.
constexpr char kSentence[] = "The cat saw the Elephant and the elephant saw the cat.";

// The expected start state of one control. A null `text` skips the text check, as for the spin
// buttons, the gauge and the status line.
struct ControlRow {
  int id;
  const char* text;  // label, or the edit's value
  bool enabled;
  bool checked;      // check boxes and radio buttons
};

// Every control with an id, in tab order, as the dialog starts.
const ControlRow kInitialControls[] = {
    {kIdSourcePath, "", true, false},
    {kIdSourceBrowse, "...", true, false},
    {kIdOutputPath, "", true, false},
    {kIdOutputBrowse, "...", true, false},
    {kIdStopListPath, "", false, false},
    {kIdStopListBrowse, "...", false, false},
    {kIdMinEdit, "4", true, false},
    {kIdMinSpin, nullptr, true, false},
    {kIdMaxEdit, "10", true, false},
    {kIdMaxSpin, nullptr, true, false},
    {kIdBreakApostrophe, "&Apostrophe", true, false},
    {kIdBreakHyphen, "&Hyphen", true, false},
    {kIdBreakUnderscore, "Un&derscore", true, false},
    {kIdStopNone, "&None", true, true},
    {kIdStopInternal, "&Internal list", true, false},
    {kIdStopExternal, "&External file", false, false},
    {kIdWordSize, "&Word size", true, false},
    {kIdWordCount, "Word &count", false, false},
    {kIdCaseInsensitive, "Case insensi&tive", true, false},
    {kIdMethodUnconcern, "&Unconcern", true, true},
    {kIdMethodStrong, "&Strong", false, false},
    {kIdMethodRigorously, "&Rigorously", false, false},
    {kIdProgress, nullptr, true, false},
    {kIdGo, "&Go !", true, false},
    {kIdStatusLine, nullptr, false, false},
};

// An edit is compared by its value, and every other control by its label.
std::string text_of(wxWindow* window) {
  if (auto* edit = dynamic_cast<wxTextCtrl*>(window)) return edit->GetValue().utf8_string();
  return window->GetLabel().utf8_string();
}

// Any control that is neither a check box nor a radio button counts as unchecked, which matches
// the false in every such row.
bool checked(wxWindow* window) {
  if (auto* box = dynamic_cast<wxCheckBox*>(window)) return box->GetValue();
  if (auto* radio = dynamic_cast<wxRadioButton*>(window)) return radio->GetValue();
  return false;
}

TEST_F(DialogTest, StartsWithTheTemplateControlsAndDefaults) {
  EXPECT_EQ(dialog.GetTitle(), "Vocabulor");
  std::vector<int> ids_in_order;
  // Children whose id is not positive, such as labels with automatic ids, are left out, so only
  // the listed controls are compared in order.
  for (wxWindow* child : dialog.GetChildren()) {
    if (child->GetId() > 0) ids_in_order.push_back(child->GetId());
  }
  std::vector<int> expected_order;
  for (const ControlRow& row : kInitialControls) expected_order.push_back(row.id);
  EXPECT_EQ(ids_in_order, expected_order);

  for (const ControlRow& row : kInitialControls) {
    SCOPED_TRACE(row.id);
    wxWindow* window = control(row.id);
    ASSERT_NE(window, nullptr);
    if (row.text != nullptr) {
      EXPECT_EQ(text_of(window), row.text);
    }
    // IsThisEnabled reads the control's own flag, whatever the state of its parent.
    EXPECT_EQ(window->IsThisEnabled(), row.enabled);
    EXPECT_EQ(checked(window), row.checked);
  }
  EXPECT_FALSE(control(kIdProgress)->IsShown());
  EXPECT_TRUE(control(kIdStatusLine)->IsShown());
  // Go is the default button, and this is why Enter presses it in EnterPressesGoAndEscapeCancels.
  EXPECT_EQ(dialog.GetDefaultItem(), control(kIdGo));

  const RunSettings& settings = dialog.current_settings();
  EXPECT_EQ(settings.min_length, 4u);
  EXPECT_EQ(settings.max_length, 10u);
  // Method 0 and stop_words 0 go with the checked Unconcern and None radios.
  EXPECT_EQ(settings.method, 0);
  EXPECT_EQ(settings.stop_words, 0);
  // No message box was raised while the dialog was being built.
  EXPECT_TRUE(boxes.empty());
}

TEST_F(DialogTest, ControlsGetAtLeastTheirBestSizeAndDoNotOverlap) {
  // Copied into a vector so that pairs can be visited by index below.
  std::vector<wxWindow*> windows(dialog.GetChildren().begin(), dialog.GetChildren().end());
  wxRect client(wxPoint(0, 0), dialog.GetClientSize());
  for (wxWindow* window : windows) {
    SCOPED_TRACE(text_of(window) + " id " + std::to_string(window->GetId()));
    wxRect rect = window->GetRect();
    // Each child must lie wholly inside the client area and be at least its best size in both
    // directions.
    EXPECT_TRUE(client.Contains(rect));
    EXPECT_GE(rect.width, window->GetBestSize().x);
    EXPECT_GE(rect.height, window->GetBestSize().y);
  }
  // Group boxes hold their contents; the progress bar and the static line
  // share one place. Nothing else may meet.
  auto may_meet = [](wxWindow* a, wxWindow* b) {
    bool shared_place = (a->GetId() == kIdProgress && b->GetId() == kIdStatusLine) ||
                        (b->GetId() == kIdProgress && a->GetId() == kIdStatusLine);
    // A group box may overlap only a window it contains entirely, and never one it holds only in
    // part.
    bool box_holds = (dynamic_cast<wxStaticBox*>(a) && a->GetRect().Contains(b->GetRect())) ||
                     (dynamic_cast<wxStaticBox*>(b) && b->GetRect().Contains(a->GetRect()));
    return shared_place || box_holds;
  };
  for (size_t i = 0; i < windows.size(); ++i) {
    for (size_t j = i + 1; j < windows.size(); ++j) {
      if (may_meet(windows[i], windows[j])) continue;
      EXPECT_FALSE(windows[i]->GetRect().Intersects(windows[j]->GetRect()))
          << text_of(windows[i]) << " (" << windows[i]->GetId() << ") meets "
          << text_of(windows[j]) << " (" << windows[j]->GetId() << ")";
    }
  }
  // The gauge and the status line take exactly the same rectangle; after a run the tests find the
  // gauge hidden and the line shown.
  EXPECT_EQ(control(kIdProgress)->GetRect(), control(kIdStatusLine)->GetRect());
}

// Arrow keys on a spin button, through the display: each press moves the
// edit beside it by one, and never past 4 or 10.
TEST_F(DialogTest, SpinButtonsMoveTheirEditsWithinFourToTen) {
  // Shown and settled, so that the simulated keys reach a mapped window.
  dialog.Show();
  settle();
  for (int spin_id : {kIdMinSpin, kIdMaxSpin}) {
    SCOPED_TRACE(spin_id);
    control(spin_id)->SetFocus();
    settle();
    std::string seen;
    wxUIActionSimulator keys;
    for (int key : {WXK_DOWN, WXK_UP}) {
      // Seven presses each way. The min edit starts at 4 and stays there through seven Downs, then
      // Up climbs 5 to 10 and stops. The max edit goes down from 10 to 4 in six presses and then
      // stays.
      for (int i = 0; i < 7; ++i) {
        keys.Char(key);
        settle();
        // Relies on each edit's id being one below the id of its spin button.
        seen += edit(spin_id - 1)->GetValue().utf8_string() + " ";
      }
    }
    const char* expected = spin_id == kIdMinSpin ? "4 4 4 4 4 4 4 5 6 7 8 9 10 10 "
                                                 : "9 8 7 6 5 4 4 5 6 7 8 9 10 10 ";
    EXPECT_EQ(seen, expected);
  }
  // A number typed into the edit moves its spin button along.
  edit(kIdMinEdit)->SetValue("6");
  // Checked with no settle, so the spin button must follow the edit before SetValue returns.
  EXPECT_EQ(control<wxSpinButton>(kIdMinSpin)->GetValue(), 6);
}

TEST_F(DialogTest, LengthEditsTakeDigitsOnly) {
  for (int id : {kIdMinEdit, kIdMaxEdit}) {
    for (char key : {'a', '-', ' ', '5'}) {
      // A synthetic character event sent straight to the edit, not through the display.
      wxKeyEvent typed(wxEVT_CHAR);
      typed.m_keyCode = key;
      typed.m_uniChar = key;
      typed.SetEventObject(edit(id));
      // The validator consumes what it refuses; a digit goes on to the edit.
      EXPECT_EQ(edit(id)->ProcessWindowEvent(typed), key != '5') << id << " '" << key << "'";
    }
  }
}

TEST_F(DialogTest, PathEditsHoldAtMost260Characters) {
  for (int id : {kIdSourcePath, kIdOutputPath, kIdStopListPath}) {
    // Filling to exactly 260 first means the appended q would be the 261st character.
    edit(id)->SetValue(std::string(260, 'p'));
    edit(id)->AppendText("q");  // as one more key press would
    EXPECT_EQ(edit(id)->GetValue(), std::string(260, 'p')) << id;
  }
}

// Real key presses through the display, inside the modal loop.
TEST_F(DialogTest, EnterPressesGoAndEscapeCancels) {
  // Holds a copy of the boxes as they were after Enter and before Escape.
  std::vector<ShownBox> after_enter;
  int result = run_modal([&] {
    edit(kIdOutputPath)->SetFocus();
    settle();
    wxUIActionSimulator keys;
    // With the focus in an edit, Enter reaches the default Go button; with no source set, the run
    // raises one error box.
    keys.Char(WXK_RETURN);
    settle();
    after_enter = boxes;
    keys.Char(WXK_ESCAPE);
    settle();
    // Ending with wxID_ABORT makes the result check below fail instead of leaving the test stuck
    // in the modal loop.
    if (dialog.IsModal()) dialog.EndModal(wxID_ABORT);  // Escape did nothing
  });
  EXPECT_EQ(result, wxID_CANCEL);
  ASSERT_EQ(after_enter.size(), 1u);  // the run found no source
  EXPECT_EQ(after_enter[0].text, "Err: [OnBtnSrc]: Can't open Src file.");
}

// One bad value and the prompt expected for it.
struct PromptCase {
  const char* name;
  int id;             // the edit given `text`
  std::string text;
  const char* prompt;
};

class DialogPromptTest : public DialogTest, public ::testing::WithParamInterface<PromptCase> {};

// Reading stops at the failing setting: its prompt only, the focus on it,
// nothing after it read, and the run writes nothing.
TEST_P(DialogPromptTest, GoPromptsForTheFirstBadValueAndWritesNothing) {
  const PromptCase& c = GetParam();
  TempDir dir;
  write_file(dir.file("source.txt"), kSentence);
  dialog.Show();
  settle();
  // Both paths are valid, so `c.text` is the only value that can fail.
  type(kIdSourcePath, dir.file("source.txt"));
  type(kIdOutputPath, dir.file("out.txt"));
  edit(c.id)->SetMaxLength(0);  // a longer text can still come from code or a paste
  type(c.id, c.text);
  // break_underscore still being false afterwards shows that reading stopped at the bad value.
  click(kIdBreakUnderscore);  // read after every edit above

  click(kIdGo);

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, c.prompt);
  // Only the OK and exclamation bits are compared; other style bits may also be set.
  EXPECT_EQ(boxes[0].style & (wxOK | wxICON_EXCLAMATION), wxOK | wxICON_EXCLAMATION);
  EXPECT_FALSE(dialog.current_settings().break_underscore);
  // No output file exists, so the run never created it.
  EXPECT_FALSE(wxFileExists(dir.file("out.txt")));
  EXPECT_TRUE(dialog.IsEnabled());
  EXPECT_FALSE(wxIsBusy());
  EXPECT_TRUE(control(kIdStatusLine)->IsShown());
  settle();
  // Checked only after settle has let the pending focus events arrive.
  EXPECT_EQ(wxWindow::FindFocus(), control(c.id));
}

// MaxBeyond32Bits uses 4294967296, which is 2^32 and one past the largest 32-bit unsigned value;
// it gets the not-a-number prompt, not the range prompt. In OutputTooLong, /tmp/ is 5 characters,
// and 256 more make 261.
INSTANTIATE_TEST_SUITE_P(
    BadValues, DialogPromptTest,
    ::testing::Values(
        PromptCase{"MinBelowRange", kIdMinEdit, "3", "Please enter a number between 4 and 10."},
        PromptCase{"MaxAboveRange", kIdMaxEdit, "11", "Please enter a number between 4 and 10."},
        PromptCase{"MinEmpty", kIdMinEdit, "", "Please enter a number."},
        PromptCase{"MinLetters", kIdMinEdit, "4x", "Please enter a number."},
        PromptCase{"MaxBeyond32Bits", kIdMaxEdit, "4294967296", "Please enter a number."},
        PromptCase{"OutputTooLong", kIdOutputPath, "/tmp/" + std::string(256, 'o'),
                   "Please enter no more than 260 characters."}),
    case_name<PromptCase>);

// Calls read_settings directly instead of going through the Go button.
TEST_F(DialogTest, ASourcePathOf261CharactersIsRefused) {
  edit(kIdSourcePath)->SetMaxLength(0);
  type(kIdSourcePath, std::string(261, 's'));
  type(kIdMinEdit, "5");
  RunSettings read;
  EXPECT_FALSE(dialog.read_settings(read));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Please enter no more than 260 characters.");
  EXPECT_EQ(read.min_length, 5u);  // read before the path
  // The refused path is still stored in full, all 261 characters.
  EXPECT_EQ(read.source_path.size(), 261u);

  type(kIdSourcePath, std::string(260, 's'));
  EXPECT_TRUE(dialog.read_settings(read));
  // 260 characters are accepted, and no second box appears.
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(DialogTest, UnconcernClearsAndDisablesWordCount) {
  // Word count starts disabled, so it is enabled by hand before it can be ticked.
  control(kIdWordCount)->Enable();
  click(kIdWordCount);
  ASSERT_TRUE(checked(control(kIdWordCount)));
  click(kIdMethodUnconcern);
  EXPECT_FALSE(checked(control(kIdWordCount)));
  EXPECT_FALSE(control(kIdWordCount)->IsThisEnabled());
  EXPECT_FALSE(dialog.current_settings().word_count);
}

TEST_F(DialogTest, StopWordRadiosKeepTheStopListDisabled) {
  for (int radio : {kIdStopInternal, kIdStopNone}) {
    // Enabled again before each click, so each radio has to disable the stop list itself.
    control(kIdStopListPath)->Enable();
    control(kIdStopListBrowse)->Enable();
    click(radio);
    EXPECT_FALSE(control(kIdStopListPath)->IsThisEnabled()) << radio;
    EXPECT_FALSE(control(kIdStopListBrowse)->IsThisEnabled()) << radio;
    // Internal gives stop_words 1, and None gives 0.
    EXPECT_EQ(dialog.current_settings().stop_words, radio == kIdStopInternal ? 1 : 0);
  }
}

// The controls to click before Go and the exact output expected, with each line ended by CR LF.
struct RunCase {
  const char* name;
  std::vector<int> boxes_to_tick;
  std::string output;
};

class DialogRunTest : public DialogTest, public ::testing::WithParamInterface<RunCase> {};

// A run from "&Go !" inside the modal loop, as the application runs it.
TEST_P(DialogRunTest, GoWritesTheDistinctWords) {
  const RunCase& c = GetParam();
  TempDir dir;
  write_file(dir.file("source.txt"), kSentence);
  int result = run_modal([&] {
    type(kIdSourcePath, dir.file("source.txt"));
    type(kIdOutputPath, dir.file("out.txt"));
    // Each click toggles a control that starts unchecked.
    for (int id : c.boxes_to_tick) click(id);
    click(kIdGo);
    // Close ends the modal loop with wxID_CANCEL, which is checked below.
    dialog.Close();
  });
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(read_file(dir.file("out.txt")), c.output);
  auto* gauge = control<wxGauge>(kIdProgress);
  // The gauge's range is the source length in bytes. sizeof counts the terminating NUL, hence the
  // minus one, which leaves 54.
  EXPECT_EQ(gauge->GetRange(), static_cast<int>(sizeof kSentence - 1));
  EXPECT_GT(gauge->GetValue(), 0);
  EXPECT_FALSE(gauge->IsShown());
  EXPECT_TRUE(control(kIdStatusLine)->IsShown());
  EXPECT_FALSE(wxIsBusy());
}

// CaseInsensitiveWithSizes folds both spellings into one lowercase word and writes its length, 8,
// in front of it, padded with spaces.
INSTANTIATE_TEST_SUITE_P(
    Settings, DialogRunTest,
    ::testing::Values(RunCase{"Defaults", {}, "Elephant\r\nelephant\r\n"},
                      RunCase{"CaseInsensitiveWithSizes",
                              {kIdCaseInsensitive, kIdWordSize},
                              "  8  elephant\r\n"}),
    case_name<RunCase>);

struct ErrorCase {
  const char* name;
  bool source_exists;
  bool output_named;
  const char* message;
};

class DialogErrorTest : public DialogTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(DialogErrorTest, RunErrorsShowAnErrorBoxAndLeaveTheDialogUsable) {
  const ErrorCase& c = GetParam();
  TempDir dir;
  if (c.source_exists) write_file(dir.file("source.txt"), kSentence);
  type(kIdSourcePath, dir.file("source.txt"));
  // An empty output name gives the NoOutputName case.
  type(kIdOutputPath, c.output_named ? dir.file("out.txt") : "");
  click(kIdGo);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, c.message);
  EXPECT_EQ(boxes[0].style & (wxOK | wxICON_ERROR), wxOK | wxICON_ERROR);
  // Error boxes carry the application's name as their caption.
  EXPECT_EQ(boxes[0].caption, wxTheApp->GetAppName().utf8_string());
  EXPECT_FALSE(wxFileExists(dir.file("out.txt")));
  EXPECT_TRUE(dialog.IsEnabled());
  EXPECT_FALSE(wxIsBusy());
  EXPECT_TRUE(control(kIdStatusLine)->IsShown());
  EXPECT_FALSE(control(kIdProgress)->IsShown());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, DialogErrorTest,
    ::testing::Values(
        ErrorCase{"MissingSource", false, true, "Err: [OnBtnSrc]: Can't open Src file."},
        ErrorCase{"NoOutputName", true, false, "Err: [OnBtnGo]: Gimme Out file name."}),
    case_name<ErrorCase>);

// A failed open for read and write means something holds the file against writers; a successful
// one is closed at once.
bool can_rewrite(const std::string& path) {
  FileHandle file = kInvalidFile;
  if (!platform_open(path.c_str(), {FileAccess::ReadWrite, Disposition::CreateAlways}, &file).ok()) return false;
  platform_close(file);
  return true;
}

class DialogCancelTest : public DialogTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void cancel() {
    // The parameter picks the way: Escape is sent as a char-hook event to the dialog, and any
    // other value closes it.
    if (std::string(GetParam()) == "Escape") {
      wxKeyEvent escape(wxEVT_CHAR_HOOK);
      escape.m_keyCode = WXK_ESCAPE;
      escape.SetEventObject(&dialog);
      dialog.ProcessWindowEvent(escape);
    } else {
      dialog.Close();  // what the close box sends
    }
  }
};

// A run without an output name leaves the source mapped, and held against
// writers; cancelling the dialog lets go of it.
TEST_P(DialogCancelTest, CancelReleasesASourceLeftMapped) {
  TempDir dir;
  std::string source = dir.file("source.txt");
  write_file(source, kSentence);
  bool held_after_run = false;
  int result = run_modal([&] {
    type(kIdSourcePath, source);
    click(kIdGo);
    // Checked inside the loop, after Go and before cancel, because that is the window in which the
    // source stays mapped.
    held_after_run = dialog.source_is_open() && !can_rewrite(source);
    cancel();
  });
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_TRUE(held_after_run);
  EXPECT_FALSE(dialog.source_is_open());
  // After cancel, nothing holds the file, and it can be rewritten again.
  EXPECT_TRUE(can_rewrite(source));
}

INSTANTIATE_TEST_SUITE_P(Ways, DialogCancelTest, ::testing::Values("Escape", "CloseBox"));

}  // namespace
}  // namespace vocabulor::gui_testing

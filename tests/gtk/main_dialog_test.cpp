// The main dialog: its controls at start, the settings exchange with its
// prompts, the interface rules of the radio buttons, runs started from
// "&Go !", and cancel.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/gauge.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "ui/dialog/control_ids.h"
#include "ui/dialog/dialog_template.h"
#include "gtk/dialog_fixture.h"
#include "support/platform_files.h"
#include "tests/temp_dir.h"

namespace vocabulor::gui_testing {
namespace {

using vocabulor::testing::read_file;
using vocabulor::testing::TempDir;
using vocabulor::testing::write_file;

template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

constexpr char kSentence[] = "The cat saw the Elephant and the elephant saw the cat.";

std::string text_of(wxWindow* window) {
  if (auto* edit = dynamic_cast<wxTextCtrl*>(window)) return edit->GetValue().utf8_string();
  return window->GetLabel().utf8_string();
}

bool checked(wxWindow* window) {
  if (auto* box = dynamic_cast<wxCheckBox*>(window)) return box->GetValue();
  if (auto* radio = dynamic_cast<wxRadioButton*>(window)) return radio->GetValue();
  return false;
}

// The controls as the template makes them, one per row, in tab order.
std::vector<wxWindow*> template_windows(wxDialog& dialog) {
  return std::vector<wxWindow*>(dialog.GetChildren().begin(), dialog.GetChildren().end());
}

// At start: every control of the template, with its text, in tab order; the
// disabled ones disabled; and the controls hold the default settings.
TEST_F(DialogTest, StartsWithTheTemplateControlsAndDefaults) {
  EXPECT_EQ(dialog.GetTitle(), "Vocabulor");
  std::span<const ControlTemplate> rows = main_dialog_template();
  std::vector<wxWindow*> windows = template_windows(dialog);
  ASSERT_EQ(windows.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].text);
    if (rows[i].id != wxID_ANY) {
      EXPECT_EQ(windows[i]->GetId(), rows[i].id);
    }
    bool has_label = rows[i].kind != ControlKind::Edit && rows[i].kind != ControlKind::StatusLine;
    if (has_label) {
      EXPECT_EQ(text_of(windows[i]), rows[i].text);
    }
    EXPECT_EQ(windows[i]->IsThisEnabled(), (rows[i].flags & kDisabled) == 0);
  }
  EXPECT_EQ(edit(kIdMinEdit)->GetValue(), "4");
  EXPECT_EQ(edit(kIdMaxEdit)->GetValue(), "10");
  int checked_count = 0;
  for (wxWindow* window : windows) checked_count += checked(window) ? 1 : 0;
  EXPECT_EQ(checked_count, 2);
  EXPECT_TRUE(checked(control(kIdStopNone)));
  EXPECT_TRUE(checked(control(kIdMethodUnconcern)));
  EXPECT_FALSE(control(kIdProgress)->IsShown());
  EXPECT_TRUE(control(kIdStatusLine)->IsShown());
  EXPECT_EQ(dialog.GetDefaultItem(), control(kIdGo));

  // What a run would read now: the defaults, and no prompt.
  RunSettings read;
  ASSERT_TRUE(dialog.read_settings(read));
  const RunSettings defaults;
  EXPECT_EQ(read.min_length, defaults.min_length);
  EXPECT_EQ(read.max_length, defaults.max_length);
  EXPECT_EQ(read.method, defaults.method);
  EXPECT_EQ(read.stop_words, defaults.stop_words);
  EXPECT_TRUE(read.source_path.empty() && read.output_path.empty());
  EXPECT_TRUE(boxes.empty());
}

// Every control gets at least its best size, and two controls that do not
// meet in the template do not meet on screen: one left of (or above) the
// other stays so. The progress bar sits at its own height in the middle of
// the static line's place.
TEST_F(DialogTest, LayoutKeepsTheTemplateArrangement) {
  std::span<const ControlTemplate> rows = main_dialog_template();
  std::vector<wxWindow*> windows = template_windows(dialog);
  ASSERT_EQ(windows.size(), rows.size());
  wxRect client(wxPoint(0, 0), dialog.GetClientSize());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(std::string(rows[i].text) + " id " + std::to_string(rows[i].id));
    wxRect rect = windows[i]->GetRect();
    EXPECT_TRUE(client.Contains(rect));
    EXPECT_GE(rect.width, windows[i]->GetBestSize().x);
    EXPECT_GE(rect.height, windows[i]->GetBestSize().y);
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    for (size_t j = 0; j < rows.size(); ++j) {
      wxRect a = windows[i]->GetRect();
      wxRect b = windows[j]->GetRect();
      if (rows[i].x + rows[i].width <= rows[j].x) {
        EXPECT_LE(a.GetRight(), b.GetLeft()) << rows[i].text << " left of " << rows[j].text;
      }
      if (rows[i].y + rows[i].height <= rows[j].y) {
        EXPECT_LE(a.GetBottom(), b.GetTop()) << rows[i].text << " above " << rows[j].text;
      }
    }
  }
  wxRect bar = control(kIdProgress)->GetRect();
  wxRect line = control(kIdStatusLine)->GetRect();
  EXPECT_EQ(bar.height, control(kIdProgress)->GetBestSize().y);
  EXPECT_EQ(bar.x, line.x);
  EXPECT_EQ(bar.width, line.width);
  EXPECT_NEAR(bar.y + bar.height / 2.0, line.y + line.height / 2.0, 1.0);
}

// Shown, the whole dialog with its frame lies in the work area of its
// display, in the middle.
TEST_F(DialogTest, LayoutFitsTheWorkAreaCentred) {
  dialog.Show();
  settle();
  wxRect frame = dialog.GetScreenRect();
  wxRect work = wxDisplay(&dialog).GetClientArea();
  EXPECT_TRUE(work.Contains(frame)) << "frame " << frame.x << "," << frame.y << " "
                                    << frame.width << "x" << frame.height << " in "
                                    << work.width << "x" << work.height;
  wxPoint frame_centre(frame.x + frame.width / 2, frame.y + frame.height / 2);
  wxPoint work_centre(work.x + work.width / 2, work.y + work.height / 2);
  EXPECT_LE(std::abs(frame_centre.x - work_centre.x), 2);
  // A title bar may shift it down by its own height at most.
  int title = dialog.GetSize().y - dialog.GetClientSize().y;
  EXPECT_LE(std::abs(frame_centre.y - work_centre.y), title + 2);
}

// Arrow keys on a spin button, through the display: each press moves the
// edit beside it by one, and never past 4 or 10.
TEST_F(DialogTest, SpinButtonsMoveTheirEditsWithinFourToTen) {
  dialog.Show();
  settle();
  for (int spin_id : {kIdMinSpin, kIdMaxSpin}) {
    SCOPED_TRACE(spin_id);
    control(spin_id)->SetFocus();
    settle();
    std::string seen;
    wxUIActionSimulator keys;
    for (int key : {WXK_DOWN, WXK_UP}) {
      for (int i = 0; i < 7; ++i) {
        keys.Char(key);
        settle();
        seen += edit(spin_id - 1)->GetValue().utf8_string() + " ";
      }
    }
    const char* expected = spin_id == kIdMinSpin ? "4 4 4 4 4 4 4 5 6 7 8 9 10 10 "
                                                 : "9 8 7 6 5 4 4 5 6 7 8 9 10 10 ";
    EXPECT_EQ(seen, expected);
  }
  // A number typed into the edit moves its spin button along.
  edit(kIdMinEdit)->SetValue("6");
  EXPECT_EQ(control<wxSpinButton>(kIdMinSpin)->GetValue(), 6);
}

TEST_F(DialogTest, PathEditsHoldAtMost260Characters) {
  for (int id : {kIdSourcePath, kIdOutputPath, kIdStopListPath}) {
    edit(id)->SetValue(std::string(260, 'p'));
    edit(id)->AppendText("q");  // as one more key press would
    EXPECT_EQ(edit(id)->GetValue(), std::string(260, 'p')) << id;
  }
}

// Real key presses through the display, inside the modal loop.
TEST_F(DialogTest, EnterPressesGoAndEscapeCancels) {
  std::vector<ShownBox> after_enter;
  int result = run_modal([&] {
    edit(kIdOutputPath)->SetFocus();
    settle();
    wxUIActionSimulator keys;
    keys.Char(WXK_RETURN);
    settle();
    after_enter = boxes;
    keys.Char(WXK_ESCAPE);
    settle();
    if (dialog.IsModal()) dialog.EndModal(wxID_ABORT);  // Escape did nothing
  });
  EXPECT_EQ(result, wxID_CANCEL);
  ASSERT_EQ(after_enter.size(), 1u);  // the run found no source
  EXPECT_EQ(after_enter[0].text, "Err: [OnBtnSrc]: Can't open Src file.");
}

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
  type(kIdSourcePath, dir.file("source.txt"));
  type(kIdOutputPath, dir.file("out.txt"));
  edit(c.id)->SetMaxLength(0);  // a longer text can still come from code or a paste
  type(c.id, c.text);
  click(kIdBreakUnderscore);  // read after every edit above

  click(kIdGo);

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, c.prompt);
  EXPECT_EQ(boxes[0].style & (wxOK | wxICON_EXCLAMATION), wxOK | wxICON_EXCLAMATION);
  EXPECT_FALSE(dialog.current_settings().break_underscore);
  EXPECT_FALSE(wxFileExists(dir.file("out.txt")));
  EXPECT_TRUE(dialog.IsEnabled());
  EXPECT_FALSE(wxIsBusy());
  EXPECT_TRUE(control(kIdStatusLine)->IsShown());
  settle();
  EXPECT_EQ(wxWindow::FindFocus(), control(c.id));
}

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

TEST_F(DialogTest, ASourcePathOf261CharactersIsRefused) {
  edit(kIdSourcePath)->SetMaxLength(0);
  type(kIdSourcePath, std::string(261, 's'));
  type(kIdMinEdit, "5");
  RunSettings read;
  EXPECT_FALSE(dialog.read_settings(read));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Please enter no more than 260 characters.");
  EXPECT_EQ(read.min_length, 5u);  // read before the path
  EXPECT_EQ(read.source_path.size(), 261u);

  type(kIdSourcePath, std::string(260, 's'));
  EXPECT_TRUE(dialog.read_settings(read));
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(DialogTest, UnconcernClearsAndDisablesWordCount) {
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
    control(kIdStopListPath)->Enable();
    control(kIdStopListBrowse)->Enable();
    click(radio);
    EXPECT_FALSE(control(kIdStopListPath)->IsThisEnabled()) << radio;
    EXPECT_FALSE(control(kIdStopListBrowse)->IsThisEnabled()) << radio;
    EXPECT_EQ(dialog.current_settings().stop_words, radio == kIdStopInternal ? 1 : 0);
  }
}

// After a bad value, a radio rule writes back only what was read before it:
// a path typed after the bad Min stays.
TEST_F(DialogTest, ARadioAfterABadValueKeepsTheTypedPaths) {
  type(kIdMinEdit, "");
  type(kIdSourcePath, "typed/source.txt");
  click(kIdStopInternal);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Please enter a number.");
  EXPECT_EQ(edit(kIdSourcePath)->GetValue(), "typed/source.txt");
  EXPECT_EQ(edit(kIdMinEdit)->GetValue(), "");
  EXPECT_FALSE(control(kIdStopListPath)->IsThisEnabled());
}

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
  std::vector<bool> enabled_before;
  for (wxWindow* window : template_windows(dialog)) enabled_before.push_back(window->IsThisEnabled());
  int result = run_modal([&] {
    type(kIdSourcePath, dir.file("source.txt"));
    type(kIdOutputPath, dir.file("out.txt"));
    for (int id : c.boxes_to_tick) click(id);
    click(kIdGo);
    dialog.Close();
  });
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(read_file(dir.file("out.txt")), c.output);
  auto* gauge = control<wxGauge>(kIdProgress);
  EXPECT_EQ(gauge->GetRange(), static_cast<int>(sizeof kSentence - 1));
  EXPECT_GT(gauge->GetValue(), 0);
  EXPECT_FALSE(gauge->IsShown());
  EXPECT_TRUE(control(kIdStatusLine)->IsShown());
  EXPECT_FALSE(wxIsBusy());
  // Every control as enabled or disabled as before the run.
  std::vector<bool> enabled_after;
  for (wxWindow* window : template_windows(dialog)) enabled_after.push_back(window->IsThisEnabled());
  EXPECT_EQ(enabled_after, enabled_before);
}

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
  type(kIdOutputPath, c.output_named ? dir.file("out.txt") : "");
  click(kIdGo);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, c.message);
  EXPECT_EQ(boxes[0].style & (wxOK | wxICON_ERROR), wxOK | wxICON_ERROR);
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

bool can_rewrite(const std::string& path) {
  FileHandle file = kInvalidFile;
  if (!platform_open(path.c_str(), {FileAccess::ReadWrite, Disposition::CreateAlways}, &file).ok()) return false;
  platform_close(file);
  return true;
}

class DialogCancelTest : public DialogTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void cancel() {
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
    held_after_run = dialog.source_is_open() && !can_rewrite(source);
    cancel();
  });
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_TRUE(held_after_run);
  EXPECT_FALSE(dialog.source_is_open());
  EXPECT_TRUE(can_rewrite(source));
}

INSTANTIATE_TEST_SUITE_P(Ways, DialogCancelTest, ::testing::Values("Escape", "CloseBox"));

}  // namespace
}  // namespace vocabulor::gui_testing

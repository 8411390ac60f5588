// The main dialog: its controls at start, the settings exchange with its
// prompts, the interface rules of the radio buttons, runs started from
// "&Go !", and cancel.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/gauge.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ui/dialog/control_ids.h"
#include "ui/dialog/dialog_template.h"
#include "dialog_rules.h"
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

// The controls as the template makes them, one per row, in tab order.
std::vector<wxWindow*> template_windows(wxDialog& dialog) {
  return std::vector<wxWindow*>(dialog.GetChildren().begin(), dialog.GetChildren().end());
}

// At start: every control of the template, with its text, in tab order; the
// disabled ones disabled; "&Go !" the default button.
TEST_F(DialogTest, StartsWithTheTemplateControls) {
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
    // The progress bar shows during runs only.
    EXPECT_EQ(windows[i]->IsShown(), (rows[i].flags & kHidden) == 0 && rows[i].id != kIdProgress);
  }
  EXPECT_EQ(dialog.GetDefaultItem(), control(kIdGo));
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
// edit beside it by one, and never below 1 (or past 255).
TEST_F(DialogTest, SpinButtonsMoveTheirEditsWithinOneTo255) {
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
    const char* expected = spin_id == kIdMinSpin ? "3 2 1 1 1 1 1 2 3 4 5 6 7 8 "
                                                 : "9 8 7 6 5 4 3 4 5 6 7 8 9 10 ";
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
  EXPECT_EQ(after_enter[0].text, "Err: [OnBtnSrc]: Can't open Src file.\n\nNo such file or directory.");
}

// The shared rules (dialog_rules.h) through the GTK dialog, shown so that
// it can take the focus.
class GtkDialogRules : public DialogTest,
                       public testing::DialogUnderTest,
                       public ::testing::WithParamInterface<testing::DialogRule> {
 protected:
  GtkDialogRules() {
    dialog.Show();
    DialogTest::settle();
  }

  ControlAccess& access() override { return dialog.control_access(); }
  void click(int id) override { DialogTest::click(id); }
  void enter(int id, const std::string& text) override {
    edit(id)->SetMaxLength(0);
    type(id, text);
  }
  bool shown(int id) override { return control(id)->IsShown(); }
  bool all_selected(int id) override {
    long from = 0;
    long to = 0;
    edit(id)->GetSelection(&from, &to);
    return from == 0 && to == edit(id)->GetLastPosition();
  }
  std::pair<int, int> spin_range(int id) override {
    auto* spin = control<wxSpinButton>(id);
    return {spin->GetMin(), spin->GetMax()};
  }
  bool read_settings(RunSettings& out) override { return dialog.read_settings(out); }
  const RunSettings& current_settings() override { return dialog.current_settings(); }
  std::vector<testing::ShownBox> boxes() override {
    std::vector<testing::ShownBox> shown_boxes;
    for (const ShownBox& box : DialogTest::boxes) {
      // A prompt: the warning icon and OK.
      const long prompt = wxOK | wxICON_EXCLAMATION;
      BoxKind kind = (box.style & prompt) == prompt ? BoxKind::Prompt : BoxKind::Error;
      shown_boxes.push_back({box.text, kind});
    }
    return shown_boxes;
  }
  bool idle() override { return dialog.IsEnabled() && !wxIsBusy(); }
  // Dropped a few pixels into the control, on the dialog's drop target or on
  // the control's own.
  void drop(const std::string& path, int over, testing::DropTarget target) override {
    const bool own = target == testing::DropTarget::Control;
    auto* heard_by =
        dynamic_cast<wxFileDropTarget*>((own ? control(over) : &dialog)->GetDropTarget());
    ASSERT_NE(heard_by, nullptr);
    const wxPoint at = own ? wxPoint(3, 3) : control(over)->GetPosition() + wxPoint(3, 3);
    wxArrayString names;
    names.Add(wxString::FromUTF8(path));
    EXPECT_TRUE(heard_by->OnDropFiles(at.x, at.y, names));
  }
  void settle() override { DialogTest::settle(); }
};

TEST_P(GtkDialogRules, Holds) { GetParam().check(*this); }

INSTANTIATE_TEST_SUITE_P(Rules, GtkDialogRules, ::testing::ValuesIn(testing::dialog_rules()),
                         testing::rule_name);

struct RunCase {
  const char* name;
  std::vector<int> boxes_to_tick;
  std::string output;
  const char* status;  // the status line's start after the run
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
  const std::string status = control(kIdStatusLine)->GetLabel().utf8_string();
  EXPECT_EQ(status.substr(0, std::string(c.status).size()), c.status);
  EXPECT_TRUE(control(kIdOpenList)->IsShown());
  EXPECT_FALSE(wxIsBusy());
  // Every control as enabled or disabled as before the run.
  std::vector<bool> enabled_after;
  for (wxWindow* window : template_windows(dialog)) enabled_after.push_back(window->IsThisEnabled());
  EXPECT_EQ(enabled_after, enabled_before);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, DialogRunTest,
    ::testing::Values(RunCase{"Defaults", {}, "Elephant\r\nelephant\r\n",
                              "ASCII - 2 distinct words of 11 - "},
                      RunCase{"CaseInsensitiveWithSizes",
                              {kIdCaseInsensitive, kIdWordSize},
                              "  8  elephant\r\n", "ASCII - 1 distinct word of 11 - "},
                      RunCase{"WordCount", {kIdWordCount},
                              "      1  Elephant\r\n      1  elephant\r\n", "ASCII - 2 distinct"}),
    case_name<RunCase>);

struct ErrorCase {
  const char* name;
  bool source_exists;
  bool output_named;
  const char* message;  // the box's first line
  const char* cause;    // its last line; "" for none
  int focus;            // the control to correct
};

class DialogErrorTest : public DialogTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(DialogErrorTest, RunErrorsShowAnErrorBoxAndLeaveTheDialogUsable) {
  const ErrorCase& c = GetParam();
  TempDir dir;
  if (c.source_exists) write_file(dir.file("source.txt"), kSentence);
  dialog.Show();  // which writes the settings into the controls again
  control(kIdGo)->SetFocus();
  settle();
  type(kIdSourcePath, dir.file("source.txt"));
  type(kIdOutputPath, c.output_named ? dir.file("out.txt") : "");
  click(kIdGo);
  ASSERT_EQ(boxes.size(), 1u);
  const std::string& text = boxes[0].text;
  EXPECT_EQ(text.substr(0, text.find('\n')), c.message);
  EXPECT_TRUE(text.ends_with(c.cause)) << text;
  if (*c.cause != '\0') {
    EXPECT_NE(text.find(dir.file("source.txt")), std::string::npos) << text;
  }
  EXPECT_EQ(boxes[0].style & (wxOK | wxICON_ERROR), wxOK | wxICON_ERROR);
  EXPECT_EQ(boxes[0].caption, wxTheApp->GetAppName().utf8_string());
  EXPECT_FALSE(wxFileExists(dir.file("out.txt")));
  EXPECT_TRUE(dialog.IsEnabled());
  EXPECT_FALSE(wxIsBusy());
  EXPECT_TRUE(control(kIdStatusLine)->IsShown());
  EXPECT_FALSE(control(kIdProgress)->IsShown());
  EXPECT_FALSE(control(kIdOpenList)->IsShown());
  settle();
  EXPECT_EQ(wxWindow::FindFocus(), control(c.focus));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, DialogErrorTest,
    ::testing::Values(
        ErrorCase{"MissingSource", false, true, "Err: [OnBtnSrc]: Can't open Src file.",
                  "\nNo such file or directory.", kIdSourcePath},
        ErrorCase{"NoOutputName", true, false, "Err: [OnBtnGo]: Gimme Out file name.", "",
                  kIdOutputPath}),
    case_name<ErrorCase>);

bool can_rewrite(const std::string& path) {
  FileHandle file = kInvalidFile;
  if (!platform_open(path.c_str(), {FileAccess::ReadWrite, Disposition::CreateAlways}, &file).ok()) return false;
  EXPECT_TRUE(platform_close(file).ok());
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

INSTANTIATE_TEST_SUITE_P(Ways, DialogCancelTest, ::testing::Values("Escape", "CloseBox"),
                         [](const auto& param) { return std::string(param.param); });

}  // namespace
}  // namespace vocabulor::gui_testing

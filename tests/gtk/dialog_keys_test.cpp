// The dialog under real key presses through the display: the word-length
// edits, shortcuts, Enter after a file chooser, and stopping a run with
// Escape or the close box.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/evtloop.h>
#include <wx/checkbox.h>
#include <wx/spinbutt.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <ostream>
#include <string>

#include "ui/dialog/control_ids.h"
#include "gtk/dialog_fixture.h"
#include "gtk/x_input.h"
#include "tests/temp_dir.h"

namespace vocabulor::gui_testing {
namespace {

using vocabulor::testing::read_file;
using vocabulor::testing::TempDir;
using vocabulor::testing::write_file;

constexpr char kSentence[] = "The cat saw the Elephant and the elephant saw the cat.";

template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

class DialogKeysTest : public DialogTest {
 protected:
  // Shows the dialog with the focus in `id`, its insertion point at the end.
  void focus_edit(int id, const std::string& text) {
    dialog.Show();
    dialog.Raise();
    edit(id)->SetValue(text);  // as typed: the spin button follows
    edit(id)->SetFocus();
    settle();
    edit(id)->SetInsertionPointEnd();  // the focus selected the text
  }

  void press(const std::string& keys) {
    ASSERT_TRUE(press_keys(keys)) << keys;
    settle();
  }
};

struct LengthKeysCase {
  const char* name;
  int id;
  const char* start;
  const char* keys;
  const char* expected;
  friend void PrintTo(const LengthKeysCase& c, std::ostream* os) { *os << c.name; }
};

class LengthKeysTest : public DialogKeysTest,
                       public ::testing::WithParamInterface<LengthKeysCase> {};

// Up and Down step the number within 1..255 as the spin button does, and keep
// the focus; typed non-digits do not get in.
TEST_P(LengthKeysTest, KeysInALengthEdit) {
  const LengthKeysCase& c = GetParam();
  focus_edit(c.id, c.start);
  press(c.keys);
  EXPECT_EQ(edit(c.id)->GetValue(), c.expected);
  EXPECT_EQ(wxWindow::FindFocus(), edit(c.id));
  long number = 0;
  if (edit(c.id)->GetValue().ToLong(&number) && number >= 1 && number <= 255) {
    EXPECT_EQ(control<wxSpinButton>(c.id + 1)->GetValue(), number);
  }
  EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LengthKeysTest,
    ::testing::Values(LengthKeysCase{"MinUp", kIdMinEdit, "4", "Up", "5"},
                      LengthKeysCase{"MinDownAtOne", kIdMinEdit, "1", "Down", "1"},
                      LengthKeysCase{"MinUpToTwelve", kIdMinEdit, "8", "Up Up Up Up", "12"},
                      LengthKeysCase{"MaxUpAt255", kIdMaxEdit, "255", "Up", "255"},
                      LengthKeysCase{"MaxDown", kIdMaxEdit, "10", "Down Down", "8"},
                      LengthKeysCase{"MaxNumpadUp", kIdMaxEdit, "6", "KP_Up", "7"},
                      LengthKeysCase{"EmptyStepsFromTheSpin", kIdMinEdit, "", "Up", "5"},
                      LengthKeysCase{"LettersRefused", kIdMaxEdit, "5", "a b minus space 7",
                                     "57"}),
    case_name<LengthKeysCase>);

struct PasteCase {
  const char* name;
  const char* clipboard;
  const char* expected;  // after pasting into "4"
  friend void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }
};

class LengthPasteTest : public DialogKeysTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(LengthPasteTest, PastedNonDigitsDoNotGetIn) {
  const PasteCase& c = GetParam();
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxTextDataObject(c.clipboard));
  wxTheClipboard->Close();
  focus_edit(kIdMinEdit, "4");
  press("ctrl+v");
  EXPECT_EQ(edit(kIdMinEdit)->GetValue(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Pastes, LengthPasteTest,
                         ::testing::Values(PasteCase{"Digits", "7", "47"},
                                           PasteCase{"Letters", "abc", "4"},
                                           PasteCase{"Mixed", "x9 y", "49"}),
                         case_name<PasteCase>);

struct ShortcutCase {
  const char* name;
  int from;
  const char* keys;
  int toggled;          // the check box the shortcut ticks, or 0
  const char* message;  // the box the shortcut brings, or null
  friend void PrintTo(const ShortcutCase& c, std::ostream* os) { *os << c.name; }
};

class ShortcutTest : public DialogKeysTest, public ::testing::WithParamInterface<ShortcutCase> {};

// Alt+letter works from the digits-only edits as from anywhere else.
TEST_P(ShortcutTest, AltShortcutsPassTheLengthEdits) {
  const ShortcutCase& c = GetParam();
  focus_edit(c.from, "6");
  press(c.keys);
  if (c.toggled != 0) {
    EXPECT_TRUE(control<wxCheckBox>(c.toggled)->GetValue());
  }
  if (c.message != nullptr) {
    // A button pressed by its shortcut shows itself pressed for a moment first.
    wait_until([&] { return !boxes.empty(); });
    ASSERT_EQ(boxes.size(), 1u);  // "&Go !" ran, and found no source
    EXPECT_EQ(boxes[0].text.substr(0, boxes[0].text.find('\n')), c.message);
  } else {
    EXPECT_TRUE(boxes.empty());
  }
  EXPECT_EQ(edit(c.from)->GetValue(), "6");
}

INSTANTIATE_TEST_SUITE_P(
    Shortcuts, ShortcutTest,
    ::testing::Values(
        ShortcutCase{"ApostropheFromMin", kIdMinEdit, "alt+a", kIdBreakApostrophe, nullptr},
        ShortcutCase{"WordSizeFromMax", kIdMaxEdit, "alt+w", kIdWordSize, nullptr},
        ShortcutCase{"GoFromMax", kIdMaxEdit, "alt+g", 0, "Err: [OnBtnSrc]: Can't open Src file."}),
    case_name<ShortcutCase>);

// After a file is chosen in the chooser, the path's edit has the focus, so
// Enter presses "&Go !" instead of opening the chooser again.
TEST_F(DialogKeysTest, EnterAfterAFileChooserRuns) {
  TempDir dir;
  write_file(dir.file("source.txt"), kSentence);
  const std::string chosen = dir.file("chosen.txt");
  int choosers = 0;
  wxWindow* focus_after = nullptr;
  int result = run_modal([&] {
    type(kIdSourcePath, dir.file("source.txt"));
    control(kIdOutputBrowse)->SetFocus();
    settle();
    // Once the chooser shows, in its own loop: the name, then Enter.
    // The chooser runs a loop of its own. The first time there: the name,
    // then Enter until it closes (its name completion may take the first
    // one); any later time, Escape.
    wxEventLoopBase* dialog_loop = wxEventLoopBase::GetActive();
    bool in_chooser = false;
    int chooser_idles = 0;
    auto answer_chooser = [&](wxIdleEvent& event) {
      event.Skip();
      if (wxEventLoopBase::GetActive() == dialog_loop) {
        in_chooser = false;
        return;
      }
      event.RequestMore();
      wxMilliSleep(10);
      if (!in_chooser) {
        in_chooser = true;
        chooser_idles = 0;
        if (++choosers == 1) type_text(chosen);
      } else if (++chooser_idles % 20 == 0) {
        press_keys(choosers == 1 ? "Return" : "Escape");
      }
    };
    wxTheApp->Bind(wxEVT_IDLE, answer_chooser);
    press("Return");
    wait_until([&] { return edit(kIdOutputPath)->GetValue() == chosen; });
    settle();
    focus_after = wxWindow::FindFocus();
    press("Return");
    wxTheApp->Unbind(wxEVT_IDLE, answer_chooser);
    dialog.EndModal(wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(choosers, 1);
  EXPECT_EQ(edit(kIdOutputPath)->GetValue(), chosen);
  EXPECT_EQ(focus_after, edit(kIdOutputPath));
  EXPECT_EQ(read_file(chosen), "Elephant\r\nelephant\r\n");
  EXPECT_TRUE(boxes.empty());
}

// A source of `count` words of six letters, `distinct` of them different,
// and the output a run makes of it.
struct WordSource {
  std::string text;
  std::string output;
};

WordSource word_source(int count, int distinct) {
  auto word = [](int n) {
    std::string w = "w";
    for (int i = 0; i < 5; ++i, n /= 26) w += static_cast<char>('a' + n % 26);
    return w;
  };
  WordSource source;
  for (int i = 0; i < count; ++i) source.text += word(i % distinct) + (i % 12 == 11 ? "\n" : " ");
  for (int i = 0; i < std::min(count, distinct); ++i) source.output += word(i) + "\r\n";
  return source;
}

// Points the run's temporary files into a directory of the test's own.
class TempDirectoryOverride {
 public:
  explicit TempDirectoryOverride(const std::string& path) {
    const char* old = getenv("TMPDIR");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TMPDIR", path.c_str(), 1);
  }
  ~TempDirectoryOverride() {
    if (had_) {
      setenv("TMPDIR", old_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  TempDirectoryOverride(const TempDirectoryOverride&) = delete;
  TempDirectoryOverride& operator=(const TempDirectoryOverride&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

struct StopCase {
  const char* name;
  bool close_box;  // the window manager's close request instead of Escape
  bool yes;        // the answer to "Stop the run?"
  friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
};

class StopRunTest : public DialogKeysTest, public ::testing::WithParamInterface<StopCase> {};

// During a run Enter and Alt+G do nothing, and Escape or the close box ask
// "Stop the run?", No being the default answer. Yes stops it (no output, no
// temporary file, no message): after Escape the status line says
// "Stopped.", the close box ends the dialog. No lets it finish. Unless it
// ended, the dialog stays open, ready for the next run.
TEST_P(StopRunTest, EscapeOrCloseDuringARunAsksToStopIt) {
  const StopCase& c = GetParam();
  TempDir dir;
  const std::string tmp = dir.file("tmp");
  std::filesystem::create_directory(tmp);
  TempDirectoryOverride temp_directory(tmp);
  const WordSource source = word_source(60000, 3000);
  write_file(dir.file("source.txt"), source.text);
  const std::string output = dir.file("out.txt");
  answer = c.yes ? wxYES : wxNO;

  bool output_after_stop = false;
  bool output_came_back = false;
  size_t temp_files = 0;
  bool ready = false;
  bool ended = false;
  std::string status;
  int result = run_modal([&] {
    type(kIdSourcePath, dir.file("source.txt"));
    type(kIdOutputPath, output);
    edit(kIdOutputPath)->SetFocus();
    settle();
    // All in the queue before the first Return starts the run.
    if (c.close_box) {
      ASSERT_TRUE(press_keys("Return Return alt+g"));
      ASSERT_TRUE(request_close("Vocabulor"));
    } else {
      ASSERT_TRUE(press_keys("Return Return alt+g Escape"));
    }
    settle();
    wait_until([&] { return !dialog.running(); });
    output_after_stop = std::filesystem::exists(output);
    temp_files = std::distance(std::filesystem::directory_iterator(tmp),
                               std::filesystem::directory_iterator());
    if (c.yes && c.close_box) {
      ended = !dialog.IsModal();
      return;
    }
    ready = dialog.IsModal() && control(kIdGo)->IsEnabled() && !wxIsBusy() &&
            control(kIdStatusLine)->IsShown();
    status = control(kIdStatusLine)->GetLabel().utf8_string();
    // Nothing held back from the run starts another now.
    std::filesystem::remove(output);
    settle();
    output_came_back = std::filesystem::exists(output);
    // The next run goes to its end.
    press("Return");
    dialog.EndModal(wxID_OK);
  });
  EXPECT_EQ(result, c.yes && c.close_box ? wxID_CANCEL : wxID_OK);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Stop the run?");
  EXPECT_EQ(boxes[0].style & (wxYES_NO | wxICON_QUESTION | wxNO_DEFAULT),
            wxYES_NO | wxICON_QUESTION | wxNO_DEFAULT);
  EXPECT_EQ(output_after_stop, !c.yes);
  EXPECT_EQ(temp_files, 0u);
  if (c.yes && c.close_box) {
    EXPECT_TRUE(ended);
    EXPECT_FALSE(dialog.source_is_open());
    return;
  }
  EXPECT_TRUE(ready);
  if (c.yes) {
    EXPECT_EQ(status, "Stopped.");
  }
  EXPECT_FALSE(output_came_back);
  EXPECT_EQ(read_file(output), source.output);
}

INSTANTIATE_TEST_SUITE_P(Ways, StopRunTest,
                         ::testing::Values(StopCase{"EscapeYes", false, true},
                                           StopCase{"EscapeNo", false, false},
                                           StopCase{"CloseBoxYes", true, true},
                                           StopCase{"CloseBoxNo", true, false}),
                         case_name<StopCase>);

// Sets an environment variable for one test and puts the old value back.
class EnvironmentOverride {
 public:
  EnvironmentOverride(const char* name, const std::string& value) : name_(name) {
    const char* old = getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~EnvironmentOverride() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  EnvironmentOverride(const EnvironmentOverride&) = delete;
  EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

// Alt+C ticks "Word &count", Enter runs, and the status line then gives the
// summary; Alt+O hands the written list to the desktop's opener (a stand-in
// for xdg-open here, which notes the name it was given).
TEST_F(DialogKeysTest, WordCountByItsShortcutThenTheSummaryAndOpen) {
  TempDir dir;
  write_file(dir.file("source.txt"), kSentence);
  const std::string output = dir.file("out.txt");
  write_file(dir.file("xdg-open"), "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened\"\n");
  std::filesystem::permissions(dir.file("xdg-open"), std::filesystem::perms::owner_all);
  EnvironmentOverride path("PATH", dir.path() + ":" + getenv("PATH"));
  bool ticked = false;
  std::string status;
  bool open_shown = false;
  int result = run_modal([&] {
    type(kIdSourcePath, dir.file("source.txt"));
    type(kIdOutputPath, output);
    edit(kIdOutputPath)->SetFocus();
    settle();
    press("alt+c");
    ticked = control<wxCheckBox>(kIdWordCount)->GetValue();
    press("Return");
    wait_until([&] { return !dialog.running() && std::filesystem::exists(output); });
    settle();
    status = control(kIdStatusLine)->GetLabel().utf8_string();
    open_shown = control(kIdOpenList)->IsShown();
    press("alt+o");
    wait_until([&] { return std::filesystem::exists(dir.file("opened")); });
    dialog.EndModal(wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_TRUE(ticked);
  EXPECT_EQ(read_file(output), "      1  Elephant\r\n      1  elephant\r\n");
  EXPECT_EQ(status.substr(0, 33), "ASCII - 2 distinct words of 11 - ");
  EXPECT_TRUE(open_shown);
  EXPECT_EQ(read_file(dir.file("opened")), output);
  EXPECT_TRUE(boxes.empty());
}

// Alt+E chooses "&External file"; Enter without a stop list prompts and puts
// the focus in its path, where the name is typed; Enter then runs with it.
TEST_F(DialogKeysTest, ExternalFileTakesATypedStopList) {
  TempDir dir;
  write_file(dir.file("source.txt"), kSentence);
  write_file(dir.file("stop.txt"), "elephant\n");
  const std::string output = dir.file("out.txt");
  bool path_enabled = false;
  wxWindow* focus_after_prompt = nullptr;
  int result = run_modal([&] {
    type(kIdSourcePath, dir.file("source.txt"));
    type(kIdOutputPath, output);
    edit(kIdSourcePath)->SetFocus();
    settle();
    press("alt+e");
    path_enabled = control(kIdStopListPath)->IsEnabled() && control(kIdStopListBrowse)->IsEnabled();
    press("Return");
    settle();
    focus_after_prompt = wxWindow::FindFocus();
    type_text(dir.file("stop.txt"));
    press("Return");
    wait_until([&] { return !dialog.running() && std::filesystem::exists(output); });
    dialog.EndModal(wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_TRUE(path_enabled);
  EXPECT_EQ(focus_after_prompt, control(kIdStopListPath));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Please enter the stop list's file name.");
  EXPECT_EQ(edit(kIdStopListPath)->GetValue().utf8_string(), dir.file("stop.txt"));
  EXPECT_EQ(read_file(output), "");  // both spellings are the stop word
}

// Tab reaches the "..." buttons, as it reaches every control with a command.
TEST_F(DialogKeysTest, TabReachesTheChooserButtons) {
  focus_edit(kIdSourcePath, "");
  press("Tab");
  EXPECT_EQ(wxWindow::FindFocus(), control(kIdSourceBrowse));
  press("Tab");
  EXPECT_EQ(wxWindow::FindFocus(), control(kIdOutputPath));
}

}  // namespace
}  // namespace vocabulor::gui_testing

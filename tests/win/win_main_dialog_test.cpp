// The Windows main dialog as a user meets it: its state at start, the spin
// buttons, the validation prompts, the radio handlers, runs from "&Go !"
// with their output and messages, stopping a run, and the end of the dialog.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <filesystem>
#include <string>

#include "ui/dialog/control_ids.h"
#include "engine/run_messages.h"
#include "engine/run_settings.h"
#include "reference_words.h"
#include "temp_dir.h"
#include "win/win_dialog_fixture.h"

namespace vocabulor::win_testing {
namespace {

using vocabulor::testing::read_file;
using vocabulor::testing::reference_output;
using vocabulor::testing::TempDir;
using vocabulor::testing::write_file;

constexpr char kText[] =
    "The quick brown fox's tail-feathers; the QUICK brown dogs_and_cats, the fox's\r\n"
    "tail-feathers again. Words: a an the because between Between heaven\r\n";

TEST_F(WinDialogTest, StartsWithTheDefaultsAndTheFixedControlsDisabled) {
  EXPECT_EQ(text(kIdMinEdit), "4");
  EXPECT_EQ(text(kIdMaxEdit), "10");
  EXPECT_TRUE(checked(kIdStopNone));
  EXPECT_TRUE(checked(kIdMethodUnconcern));
  for (int id : {kIdBreakApostrophe, kIdBreakHyphen, kIdBreakUnderscore, kIdWordSize,
                 kIdWordCount, kIdCaseInsensitive, kIdStopInternal, kIdStopExternal,
                 kIdMethodStrong, kIdMethodRigorously}) {
    EXPECT_FALSE(checked(id)) << id;
  }
  for (int id : {kIdWordCount, kIdStopExternal, kIdMethodStrong, kIdMethodRigorously,
                 kIdStopListPath, kIdStopListBrowse}) {
    EXPECT_FALSE(enabled(id)) << id;
  }
  for (int id : {kIdSourcePath, kIdOutputPath}) {
    EXPECT_TRUE(text(id).empty()) << id;
    EXPECT_EQ(SendMessageA(control(id), EM_GETLIMITTEXT, 0, 0), 260) << id;
  }
  EXPECT_TRUE(shown(kIdStatusLine));
  EXPECT_FALSE(shown(kIdProgress));
  EXPECT_EQ(SendMessageA(window(), DM_GETDEFID, 0, 0), MAKELONG(kIdGo, DC_HASDEFID));
  EXPECT_NE(SendMessageA(window(), WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(SendMessageA(window(), WM_GETICON, ICON_SMALL, 0), 0);
}

TEST_F(WinDialogTest, SpinButtonsAreBoundToTheirEditsWithinFourToTen) {
  for (auto [spin, edit] : {std::pair{kIdMinSpin, kIdMinEdit}, std::pair{kIdMaxSpin, kIdMaxEdit}}) {
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(control(spin), UDM_GETBUDDY, 0, 0)),
              control(edit));
    int low = 0;
    int high = 0;
    SendMessageA(control(spin), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                 reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, 4);
    EXPECT_EQ(high, 10);
  }
}

struct ArrowCase {
  const char* start;
  WPARAM arrow;
  int presses;
  const char* expected;
};

TEST_F(WinDialogTest, ArrowKeysInTheLengthEditsStepWithinFourToTen) {
  const ArrowCase cases[] = {
      {"4", VK_UP, 1, "5"},   {"4", VK_DOWN, 1, "4"}, {"10", VK_UP, 1, "10"},
      {"7", VK_DOWN, 2, "5"}, {"4", VK_UP, 9, "10"},
  };
  for (int edit : {kIdMinEdit, kIdMaxEdit}) {
    for (const ArrowCase& c : cases) {
      set_text(edit, c.start);
      SendMessageA(window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control(edit)), TRUE);
      for (int i = 0; i < c.presses; ++i) key(control(edit), c.arrow);
      EXPECT_EQ(text(edit), c.expected) << edit << " from " << c.start;
    }
  }
}

struct PromptCase {
  const char* min;
  const char* max;
  size_t source_length;
  const char* prompt;
  int focused_id;
};

// Reading stops at the first value that fails, in the exchange order, after
// its prompt; the focus goes to its control, and nothing is written.
TEST_F(WinDialogTest, GoWithABadValuePromptsAndFocusesItsControl) {
  const PromptCase cases[] = {
      {"3", "10", 5, "Please enter a number between 4 and 10.", kIdMinEdit},
      {"4", "11", 5, "Please enter a number between 4 and 10.", kIdMaxEdit},
      {"", "10", 5, "Please enter a number.", kIdMinEdit},
      {"3", "", 5, "Please enter a number between 4 and 10.", kIdMinEdit},
      {"4", "10", 261, "Please enter no more than 260 characters.", kIdSourcePath},
  };
  TempDir dir;
  std::string output = dir.file("out.txt");
  set_text(kIdOutputPath, output);
  for (const PromptCase& c : cases) {
    boxes.clear();
    set_text(kIdMinEdit, c.min);
    set_text(kIdMaxEdit, c.max);
    set_text(kIdSourcePath, std::string(c.source_length, 'a'));
    click(kIdGo);
    ASSERT_EQ(boxes.size(), 1u) << c.prompt;
    EXPECT_EQ(boxes[0].text, c.prompt);
    EXPECT_EQ(boxes[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(focused(), c.focused_id) << c.prompt;
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_TRUE(enabled(kIdGo));
  }
}

TEST_F(WinDialogTest, StopWordRadiosKeepTheStopListDisabled) {
  for (int id : {kIdStopInternal, kIdStopNone, kIdStopInternal}) {
    click(id);
    EXPECT_TRUE(checked(id));
    EXPECT_FALSE(enabled(kIdStopListPath));
    EXPECT_FALSE(enabled(kIdStopListBrowse));
  }
  EXPECT_EQ(dialog.logic().current_settings().stop_words, 1);
}

TEST_F(WinDialogTest, UnconcernClearsWordCountAndKeepsItDisabled) {
  CheckDlgButton(window(), kIdWordCount, BST_CHECKED);
  click(kIdMethodUnconcern);
  EXPECT_FALSE(checked(kIdWordCount));
  EXPECT_FALSE(enabled(kIdWordCount));
  EXPECT_FALSE(dialog.logic().current_settings().word_count);
}

// A radio click with a bad value in an edit prompts, and what the user typed
// stays where it was.
TEST_F(WinDialogTest, RadioClickAfterABadValueKeepsWhatWasTyped) {
  set_text(kIdMinEdit, "");
  set_text(kIdSourcePath, "typed.txt");
  click(kIdStopInternal);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Please enter a number.");
  EXPECT_EQ(text(kIdSourcePath), "typed.txt");
  EXPECT_EQ(text(kIdMinEdit), "");
}

struct RunCase {
  const char* name;
  std::vector<int> boxes_to_check;
  const char* min;
  const char* max;
  RunSettings settings;
};

RunSettings with(void (*change)(RunSettings&)) {
  RunSettings s;
  change(s);
  return s;
}

// "&Go !" writes what the reference finds for the settings on the controls.
TEST_F(WinDialogTest, GoWritesTheDistinctWordsOfTheSource) {
  const RunCase cases[] = {
      {"defaults", {}, "4", "10", RunSettings{}},
      {"breaks and case",
       {kIdBreakApostrophe, kIdBreakHyphen, kIdBreakUnderscore, kIdCaseInsensitive},
       "5",
       "7",
       with([](RunSettings& s) {
         s.break_apostrophe = s.break_hyphen = s.break_underscore = s.case_insensitive = true;
         s.min_length = 5;
         s.max_length = 7;
       })},
      {"stop words and sizes", {kIdStopInternal, kIdWordSize}, "4", "10",
       with([](RunSettings& s) {
         s.stop_words = 1;
         s.show_word_size = true;
       })},
  };
  TempDir dir;
  std::string source = dir.file("source.txt");
  write_file(source, kText);
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    WinMainDialog fresh(GetModuleHandleA(nullptr));
    fresh.set_message_box([this](HWND, const std::string& message, UINT style) {
      boxes.push_back({message, style});
      return IDOK;
    });
    HWND other = fresh.create_modeless();
    ASSERT_NE(other, nullptr);
    std::string output = dir.file(std::string(c.name) + ".txt");
    SetDlgItemTextA(other, kIdSourcePath, source.c_str());
    SetDlgItemTextA(other, kIdOutputPath, output.c_str());
    SetDlgItemTextA(other, kIdMinEdit, c.min);
    SetDlgItemTextA(other, kIdMaxEdit, c.max);
    for (int id : c.boxes_to_check) SendDlgItemMessageA(other, id, BM_CLICK, 0, 0);
    SendDlgItemMessageA(other, kIdGo, BM_CLICK, 0, 0);
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
    EXPECT_EQ(read_file(output), reference_output(kText, c.settings));
    EXPECT_FALSE(fresh.logic().running());
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(other, kIdStatusLine)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(other, kIdProgress)));
  }
}

// After a run every control is as enabled as it was before it.
TEST_F(WinDialogTest, ARunLeavesTheDisabledControlsDisabled) {
  TempDir dir;
  std::string source = dir.file("source.txt");
  write_file(source, kText);
  set_text(kIdSourcePath, source);
  set_text(kIdOutputPath, dir.file("out.txt"));
  click(kIdGo);
  ASSERT_TRUE(boxes.empty());
  for (int id : {kIdWordCount, kIdStopExternal, kIdMethodStrong, kIdMethodRigorously,
                 kIdStopListPath, kIdStopListBrowse}) {
    EXPECT_FALSE(enabled(id)) << id;
  }
  for (int id : {kIdSourcePath, kIdOutputPath, kIdMinEdit, kIdMaxEdit, kIdGo, kIdWordSize,
                 kIdStopInternal, kIdSourceBrowse}) {
    EXPECT_TRUE(enabled(id)) << id;
  }
}

struct FailureCase {
  bool source_exists;
  bool output_named;
  const char* message;
};

TEST_F(WinDialogTest, ARunThatFailsShowsItsMessageWithTheErrorIcon) {
  const FailureCase cases[] = {
      {false, true, run_messages::kCantOpenSource},
      {true, false, run_messages::kNoOutputName},
  };
  TempDir dir;
  for (const FailureCase& c : cases) {
    boxes.clear();
    std::string source = dir.file("source.txt");
    std::filesystem::remove(source);
    if (c.source_exists) write_file(source, kText);
    set_text(kIdSourcePath, source);
    set_text(kIdOutputPath, c.output_named ? dir.file("out.txt") : "");
    click(kIdGo);
    ASSERT_EQ(boxes.size(), 1u) << c.message;
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].style & (MB_ICONMASK | MB_TYPEMASK), static_cast<UINT>(MB_ICONERROR | MB_OK));
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.txt")));
  }
}

// Escape during a run asks; Yes stops it with nothing written, No lets it end.
TEST_F(WinDialogTest, EscapeDuringARunAsksWhetherToStop) {
  TempDir dir;
  std::string source = dir.file("source.txt");
  write_file(source, kText);
  set_text(kIdSourcePath, source);
  for (int reply : {IDYES, IDNO}) {
    boxes.clear();
    answer = reply;
    std::string output = dir.file(reply == IDYES ? "stopped.txt" : "finished.txt");
    set_text(kIdOutputPath, output);
    // Queued now, the key reaches the dialog once the run is under way.
    PostMessageA(window(), WM_KEYDOWN, VK_ESCAPE, 1);
    SendMessageA(control(kIdGo), BM_CLICK, 0, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Stop the run?");
    EXPECT_EQ(boxes[0].style & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(std::filesystem::exists(output), reply == IDNO);
    if (reply == IDNO) {
      EXPECT_EQ(read_file(output), reference_output(kText, RunSettings{}));
    }
    EXPECT_FALSE(dialog.ended());
    EXPECT_TRUE(enabled(kIdGo));
  }
}

TEST_F(WinDialogTest, EscapeEndsTheDialogAndReleasesAMappedSource) {
  TempDir dir;
  std::string source = dir.file("source.txt");
  write_file(source, kText);
  set_text(kIdSourcePath, source);
  click(kIdGo);  // no output name: the run fails with the source mapped
  ASSERT_EQ(boxes.size(), 1u);
  ASSERT_TRUE(dialog.logic().source_is_open());
  key(control(kIdSourcePath), VK_ESCAPE);
  EXPECT_TRUE(dialog.ended());
  EXPECT_FALSE(dialog.logic().source_is_open());
}

TEST_F(WinDialogTest, TheCloseBoxEndsTheDialog) {
  SendMessageA(window(), WM_SYSCOMMAND, SC_CLOSE, 0);
  pump();
  EXPECT_TRUE(dialog.ended());
}

}  // namespace
}  // namespace vocabulor::win_testing

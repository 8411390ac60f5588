// The Windows main dialog as a user meets it: its state at start, the spin
// buttons, the validation prompts, the radio handlers, runs from "&Go !"
// with their output and messages, stopping a run, and the end of the dialog.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ui/dialog/control_ids.h"
#include "ui/win/win_controls.h"
#include "engine/run_messages.h"
#include "engine/run_settings.h"
#include "dialog_rules.h"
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

// What the shared rules cannot see: the typing limit of the path edits, the
// default button, the icons, and each spin button bound to its edit.
TEST_F(WinDialogTest, StartsWithLimitedPathsTheDefaultButtonAndIcons) {
  for (int id : {kIdSourcePath, kIdOutputPath, kIdStopListPath}) {
    EXPECT_EQ(SendMessageA(control(id), EM_GETLIMITTEXT, 0, 0), 260) << id;
  }
  EXPECT_EQ(SendMessageA(window(), DM_GETDEFID, 0, 0), MAKELONG(kIdGo, DC_HASDEFID));
  EXPECT_NE(SendMessageA(window(), WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(SendMessageA(window(), WM_GETICON, ICON_SMALL, 0), 0);
  for (auto [spin, edit] : {std::pair{kIdMinSpin, kIdMinEdit}, std::pair{kIdMaxSpin, kIdMaxEdit}}) {
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(control(spin), UDM_GETBUDDY, 0, 0)),
              control(edit));
  }
}

// A drop as the shell delivers one: a DROPFILES block with one wide name,
// dropped at `at` in the dialog's client area.
void shell_drop(HWND dialog, POINT at, const std::wstring& name) {
  const size_t bytes = sizeof(DROPFILES) + (name.size() + 2) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GHND, bytes);
  ASSERT_NE(block, nullptr);
  auto* files = static_cast<DROPFILES*>(GlobalLock(block));
  files->pFiles = sizeof(DROPFILES);
  files->pt = at;
  files->fNC = FALSE;
  files->fWide = TRUE;
  name.copy(reinterpret_cast<wchar_t*>(files + 1), name.size());
  GlobalUnlock(block);
  SendMessageW(dialog, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);  // frees the block
}

// The shared rules (dialog_rules.h) through the Windows dialog.
class WinDialogRules : public WinDialogTest,
                       public testing::DialogUnderTest,
                       public ::testing::WithParamInterface<testing::DialogRule> {
 protected:
  void SetUp() override {
    WinDialogTest::SetUp();
    controls.attach(window());
  }

  ControlAccess& access() override { return controls; }
  void click(int id) override { WinDialogTest::click(id); }
  void enter(int id, const std::string& value) override { set_text(id, value); }
  bool shown(int id) override { return WinDialogTest::shown(id); }
  bool all_selected(int id) override {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(control(id), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return start == 0 && end == static_cast<DWORD>(GetWindowTextLengthA(control(id)));
  }
  std::pair<int, int> spin_range(int id) override {
    int low = 0;
    int high = 0;
    SendMessageA(control(id), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                 reinterpret_cast<LPARAM>(&high));
    return {low, high};
  }
  bool read_settings(RunSettings& out) override { return dialog.read_settings(out); }
  const RunSettings& current_settings() override { return dialog.logic().current_settings(); }
  std::vector<testing::ShownBox> boxes() override {
    std::vector<testing::ShownBox> shown_boxes;
    for (const RecordedBox& box : WinDialogTest::boxes) {
      bool warning = (box.style & MB_ICONMASK) == static_cast<UINT>(MB_ICONEXCLAMATION);
      shown_boxes.push_back({box.text, warning ? BoxKind::Prompt : BoxKind::Error});
    }
    return shown_boxes;
  }
  bool idle() override {
    return IsWindowEnabled(window()) != FALSE && !dialog.logic().running();
  }
  // The edits take no drops of their own: the dialog hears every one, at the
  // place in its client area, a few pixels into the control.
  void drop(const std::string& path, int over, testing::DropTarget) override {
    EXPECT_NE(GetWindowLongA(window(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    RECT rect{};
    GetWindowRect(control(over), &rect);
    MapWindowPoints(nullptr, window(), reinterpret_cast<POINT*>(&rect), 2);
    std::wstring name(path.size(), L'\0');
    name.resize(MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()),
                                    name.data(), static_cast<int>(name.size())));
    shell_drop(window(), POINT{rect.left + 4, rect.top + 4}, name);
  }
  void settle() override { pump(); }

  WinControls controls;
};

TEST_P(WinDialogRules, Holds) { GetParam().check(*this); }

INSTANTIATE_TEST_SUITE_P(Rules, WinDialogRules, ::testing::ValuesIn(testing::dialog_rules()),
                         testing::rule_name);

struct ArrowCase {
  const char* start;
  WPARAM arrow;
  int presses;
  const char* expected;
};

TEST_F(WinDialogTest, ArrowKeysInTheLengthEditsStepWithinOneTo255) {
  const ArrowCase cases[] = {
      {"4", VK_UP, 1, "5"},   {"1", VK_DOWN, 1, "1"}, {"255", VK_UP, 1, "255"},
      {"7", VK_DOWN, 2, "5"}, {"4", VK_UP, 9, "13"},  {"254", VK_UP, 3, "255"},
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
      {"counts", {kIdWordCount}, "4", "10", with([](RunSettings& s) { s.list_counts = true; })},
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
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(other, kIdOpenList)));
    char status[128] = {};
    GetDlgItemTextA(other, kIdStatusLine, status, sizeof status);
    EXPECT_TRUE(std::string(status).starts_with("ASCII - ")) << status;
    EXPECT_NE(std::string(status).find(" distinct words of "), std::string::npos) << status;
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
  for (int id : {kIdMethodStrong, kIdMethodRigorously, kIdStopListPath, kIdStopListBrowse}) {
    EXPECT_FALSE(enabled(id)) << id;
  }
  for (int id : {kIdSourcePath, kIdOutputPath, kIdMinEdit, kIdMaxEdit, kIdGo, kIdWordSize,
                 kIdStopInternal, kIdSourceBrowse, kIdWordCount, kIdStopExternal, kIdOpenList}) {
    EXPECT_TRUE(enabled(id)) << id;
  }
}

// A path typed into the edits is used as typed, also with characters
// outside the code page: the run reads and writes its own files and leaves
// the look-alikes that a best-fit mapping would reach alone.
TEST_F(WinDialogTest, APathOutsideTheCodePageIsUsedAsTyped) {
  struct Case {
    const char* source;
    const char* output;
    const char* look_alike;  // what a best-fit mapping makes of one of the two
  } cases[] = {
      {"\u010d.txt", "n\u014dtes.txt", "c.txt"},
      {"\u65e5\u672c\u8a9e.txt", "\u65e5\u672c\u8a9e out.txt", ""},
      {"source.txt", "\uff41.txt", "a.txt"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    boxes.clear();
    const std::string source = dir.file(c.source);
    const std::string output = dir.file(c.output);
    write_file(source, kText);
    const bool look_alike = *c.look_alike != '\0';
    if (look_alike) write_file(dir.file(c.look_alike), "look-alike");
    set_text(kIdSourcePath, source);
    set_text(kIdOutputPath, output);
    click(kIdGo);
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
    EXPECT_EQ(read_file(output), reference_output(kText, RunSettings{}));
    if (look_alike) {
      EXPECT_EQ(read_file(dir.file(c.look_alike)), "look-alike");
    }
    EXPECT_EQ(text(kIdSourcePath), source);
    EXPECT_EQ(text(kIdOutputPath), output);
  }
}

struct FailureCase {
  bool source_exists;
  bool output_named;
  const char* message;  // the box's first line
  int focus;            // the control to correct
};

TEST_F(WinDialogTest, ARunThatFailsShowsItsMessageWithTheErrorIcon) {
  const FailureCase cases[] = {
      {false, true, run_messages::kCantOpenSource, kIdSourcePath},
      {true, false, run_messages::kNoOutputName, kIdOutputPath},
  };
  TempDir dir;
  for (const FailureCase& c : cases) {
    boxes.clear();
    std::string source = dir.file("source.txt");
    std::filesystem::remove(source);
    if (c.source_exists) write_file(source, kText);
    set_text(kIdSourcePath, source);
    set_text(kIdOutputPath, c.output_named ? dir.file("out.txt") : "");
    SendMessageA(window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control(kIdGo)), TRUE);
    click(kIdGo);
    ASSERT_EQ(boxes.size(), 1u) << c.message;
    EXPECT_EQ(boxes[0].text.substr(0, boxes[0].text.find('\n')), c.message);
    if (!c.source_exists) {
      EXPECT_NE(boxes[0].text.find("\n\n" + source + "\n"), std::string::npos) << boxes[0].text;
    }
    EXPECT_EQ(focused(), c.focus);
    EXPECT_EQ(boxes[0].style & (MB_ICONMASK | MB_TYPEMASK), static_cast<UINT>(MB_ICONERROR | MB_OK));
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.txt")));
  }
}

// Escape or the close box during a run asks, No being the default answer;
// Yes stops it with nothing written ("Stopped." after Escape; the close box
// ends the dialog), No lets it end. Unless closed, the dialog stays.
TEST_F(WinDialogTest, EscapeOrCloseDuringARunAsksWhetherToStop) {
  TempDir dir;
  std::string source = dir.file("source.txt");
  write_file(source, kText);
  set_text(kIdSourcePath, source);
  struct Case {
    int reply;
    bool close_box;
  } const cases[] = {{IDNO, false}, {IDYES, false}, {IDNO, true}, {IDYES, true}};
  for (const Case& c : cases) {
    const int reply = c.reply;
    SCOPED_TRACE(::testing::Message() << (c.close_box ? "close box " : "Escape ") << reply);
    boxes.clear();
    answer = reply;
    std::string output = dir.file(reply == IDYES ? "stopped.txt" : "finished.txt");
    set_text(kIdOutputPath, output);
    // Queued now, the input reaches the dialog once the run is under way.
    if (c.close_box) {
      PostMessageA(window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    } else {
      PostMessageA(window(), WM_KEYDOWN, VK_ESCAPE, 1);
    }
    SendMessageA(control(kIdGo), BM_CLICK, 0, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Stop the run?");
    EXPECT_EQ(boxes[0].style & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(boxes[0].style & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2));
    EXPECT_EQ(std::filesystem::exists(output), reply == IDNO);
    if (reply == IDNO) {
      EXPECT_EQ(read_file(output), reference_output(kText, RunSettings{}));
    }
    EXPECT_EQ(dialog.ended(), reply == IDYES && c.close_box);
    EXPECT_FALSE(dialog.logic().source_is_open());
    EXPECT_TRUE(enabled(kIdGo));
    if (reply == IDYES && !c.close_box) {
      EXPECT_EQ(text(kIdStatusLine), "Stopped.");
    }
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

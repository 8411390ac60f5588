// The dialog that the resource script makes has the controls of the shared
// dialog template, in its order, with its kinds, ids, texts, places, sizes
// and states.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <span>
#include <vector>

#include "ui/dialog/control_ids.h"
#include "ui/dialog/dialog_template.h"
#include "win/win_dialog_fixture.h"

namespace vocabulor::win_testing {
namespace {

using K = ControlKind;

const char* class_of(ControlKind kind) {
  switch (kind) {
    case K::Label:
    case K::StatusLine:
      return "Static";
    case K::Edit:
      return "Edit";
    case K::Spin:
      return UPDOWN_CLASSA;
    case K::ProgressBar:
      return PROGRESS_CLASSA;
    default:
      return "Button";
  }
}

// The button type of a Button-class control; -1 for other classes.
LONG button_type_of(ControlKind kind) {
  switch (kind) {
    case K::Button:
      return BS_PUSHBUTTON;
    case K::DefaultButton:
      return BS_DEFPUSHBUTTON;
    case K::GroupBox:
      return BS_GROUPBOX;
    case K::CheckBox:
      return BS_AUTOCHECKBOX;
    case K::Radio:
      return BS_AUTORADIOBUTTON;
    default:
      return -1;
  }
}

// Every control the keyboard can use, the "..." buttons among them.
bool has_tab_stop(ControlKind kind) {
  return kind == K::Edit || kind == K::CheckBox || kind == K::Radio || kind == K::Button ||
         kind == K::DefaultButton;
}

std::vector<HWND> children_in_order(HWND dialog) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

RECT client_rect_of(HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The dialog manager converts the place and the size each on its own.
RECT dialog_units_to_pixels(HWND dialog, int x, int y, int width, int height) {
  RECT place{x, y, width, height};
  MapDialogRect(dialog, &place);
  return RECT{place.left, place.top, place.left + place.right, place.top + place.bottom};
}

TEST_F(WinDialogTest, HasTheTemplatesCaptionAndSize) {
  char caption[64] = {};
  GetWindowTextA(window(), caption, sizeof caption);
  EXPECT_STREQ(caption, kDialogCaption);
  RECT client{};
  GetClientRect(window(), &client);
  RECT expected = dialog_units_to_pixels(window(), 0, 0, kTemplateWidth, kTemplateHeight);
  EXPECT_EQ(client.right, expected.right);
  EXPECT_EQ(client.bottom, expected.bottom);
  LONG style = GetWindowLongA(window(), GWL_STYLE);
  EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU), WS_POPUP | WS_CAPTION | WS_SYSMENU);
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
  EXPECT_NE(GetWindowLongA(window(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
}

TEST_F(WinDialogTest, HasEveryControlOfTheTemplateInItsOrder) {
  std::span<const ControlTemplate> controls = main_dialog_template();
  std::vector<HWND> children = children_in_order(window());
  ASSERT_EQ(children.size(), controls.size());
  for (size_t i = 0; i < controls.size(); ++i) {
    const ControlTemplate& row = controls[i];
    HWND child = children[i];
    SCOPED_TRACE(testing::Message() << "control " << i << " (" << row.text << ", id " << row.id
                                    << ")");
    EXPECT_EQ(GetDlgCtrlID(child), row.id);
    char class_name[64] = {};
    GetClassNameA(child, class_name, sizeof class_name);
    EXPECT_STRCASEEQ(class_name, class_of(row.kind));
    LONG style = GetWindowLongA(child, GWL_STYLE);
    if (button_type_of(row.kind) >= 0) {
      EXPECT_EQ(style & BS_TYPEMASK, button_type_of(row.kind));
    }
    if (row.kind != K::Edit) {
      char text[128] = {};
      GetWindowTextA(child, text, sizeof text);
      EXPECT_STREQ(text, row.text);
    }
    EXPECT_EQ(IsWindowEnabled(child) == FALSE, (row.flags & kDisabled) != 0);
    // The progress bar shows during runs only.
    EXPECT_EQ((style & WS_VISIBLE) != 0, (row.flags & kHidden) == 0 && row.id != kIdProgress);
    // A radio button keeps the tab stop only while it is checked (the
    // system moves it with the check), so the group is one stop.
    if (row.kind != K::Radio) {
      EXPECT_EQ((style & WS_TABSTOP) != 0, has_tab_stop(row.kind));
    } else {
      EXPECT_EQ((style & WS_TABSTOP) != 0, SendMessageA(child, BM_GETCHECK, 0, 0) == BST_CHECKED);
    }
    if (row.kind == K::Radio) {
      EXPECT_EQ((style & WS_GROUP) != 0, (row.flags & kStartsGroup) != 0);
    }
    if (row.kind == K::Edit) {
      EXPECT_EQ((style & ES_NUMBER) != 0, (row.flags & kDigitsOnly) != 0);
    }
  }
}

// Places and sizes in dialog units. A spin button sits at the right end of
// its buddy edit, which gives up that width; labels may be wider than the
// template made them, so that their text is never cut.
TEST_F(WinDialogTest, PlacesEveryControlWhereTheTemplateSays) {
  std::span<const ControlTemplate> controls = main_dialog_template();
  std::vector<HWND> children = children_in_order(window());
  ASSERT_EQ(children.size(), controls.size());
  for (size_t i = 0; i < controls.size(); ++i) {
    const ControlTemplate& row = controls[i];
    SCOPED_TRACE(testing::Message() << "control " << i << " (" << row.text << ", id " << row.id
                                    << ")");
    RECT actual = client_rect_of(children[i]);
    RECT expected = dialog_units_to_pixels(window(), row.x, row.y, row.width, row.height);
    bool spin_follows = i + 1 < controls.size() && controls[i + 1].kind == K::Spin;
    if (row.kind == K::Spin) {
      const ControlTemplate& buddy = controls[i - 1];
      RECT edit = dialog_units_to_pixels(window(), buddy.x, buddy.y, buddy.width, buddy.height);
      RECT buddy_now = client_rect_of(children[i - 1]);
      // The arrows overlap the edit's border; together they fill the
      // edit's template rectangle.
      EXPECT_LE(actual.right, edit.right);
      EXPECT_GE(actual.right, edit.right - 2);
      EXPECT_LE(actual.left, buddy_now.right);
      EXPECT_GT(actual.right, buddy_now.right);
      EXPECT_EQ(actual.top, edit.top);
      EXPECT_EQ(actual.bottom, edit.bottom);
      continue;
    }
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.bottom, expected.bottom);
    if (row.kind == K::Label) {
      EXPECT_GE(actual.right, expected.right);
    } else if (spin_follows) {
      EXPECT_LT(actual.right, expected.right);
    } else {
      EXPECT_EQ(actual.right, expected.right);
    }
  }
}

// Every text beside or in a control fits it whole in the dialog's font, as
// the system draws it: a label's, and a check box's or radio button's after
// its box. A label that wraps would show its first word alone.
TEST_F(WinDialogTest, LabelsHoldTheirWholeText) {
  HDC context = GetDC(window());
  HGDIOBJ old_font = SelectObject(context, reinterpret_cast<HGDIOBJ>(
                                               SendMessageA(window(), WM_GETFONT, 0, 0)));
  // The box of a check box or radio button and the gap after it.
  const int box = GetSystemMetrics(SM_CXMENUCHECK) + GetSystemMetrics(SM_CXEDGE) * 2;
  int checked = 0;
  for (HWND child : children_in_order(window())) {
    char class_name[64] = {};
    GetClassNameA(child, class_name, sizeof class_name);
    LONG style = GetWindowLongA(child, GWL_STYLE);
    const bool label = _stricmp(class_name, "Static") == 0 && (style & SS_TYPEMASK) == SS_LEFT;
    const LONG button = style & BS_TYPEMASK;
    const bool boxed = _stricmp(class_name, "Button") == 0 &&
                       (button == BS_AUTOCHECKBOX || button == BS_AUTORADIOBUTTON);
    if (!label && !boxed) continue;
    wchar_t text[128] = {};
    int length = GetWindowTextW(child, text, 128);
    RECT needed{0, 0, 0, 0};
    DrawTextW(context, text, length, &needed, DT_CALCRECT | DT_SINGLELINE);
    RECT rect{};
    GetClientRect(child, &rect);
    char name[128] = {};
    GetWindowTextA(child, name, sizeof name);
    EXPECT_LE(needed.right + (boxed ? box : 0), rect.right) << name;
    ++checked;
  }
  EXPECT_EQ(checked, 6 + 6 + 11);  // labels, check boxes, radio buttons
  SelectObject(context, old_font);
  ReleaseDC(window(), context);
}

}  // namespace
}  // namespace vocabulor::win_testing

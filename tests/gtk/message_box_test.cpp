// The message boxes: each shows the icon of its kind and its buttons, and an
// error from a run comes in one, closed by a real key press.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <ostream>
#include <string>
#include <vector>

#include "ui/dialog/control_ids.h"
#include "ui/gtk/message_box.h"
#include "gtk/dialog_fixture.h"
#include "gtk/x_input.h"

namespace vocabulor::gui_testing {
namespace {

// The pixels of the box's icon equal those of the platform's `art`.
bool shows_icon(wxWindow& box, const wxArtID& art) {
  // The expected bitmap is fetched at message-box size from the same art provider, so the
  // comparison holds whatever icon theme supplies it.
  wxBitmap expected = wxArtProvider::GetBitmap(art, wxART_MESSAGE_BOX);
  for (wxWindow* child : box.GetChildren()) {
    auto* icon = dynamic_cast<wxStaticBitmap*>(child);
    // Children that are not static bitmaps are passed over; with no valid expected bitmap every
    // child is skipped and the result is false.
    if (icon == nullptr || !expected.IsOk()) continue;
    wxImage shown = icon->GetBitmap().ConvertToImage();
    wxImage wanted = expected.ConvertToImage();
    // Only the first static bitmap decides. Only RGB bytes are compared, not alpha: a 48 by 48
    // icon compares 48*48*3 = 6912 bytes.
    if (shown.GetSize() != wanted.GetSize()) return false;
    return std::equal(shown.GetData(), shown.GetData() + shown.GetWidth() * shown.GetHeight() * 3,
                      wanted.GetData());
  }
  return false;
}

// Gathers the ids of the button children in child order.
std::vector<int> buttons_of(wxWindow& box) {
  std::vector<int> ids;
  for (wxWindow* child : box.GetChildren()) {
    if (dynamic_cast<wxButton*>(child) != nullptr) ids.push_back(child->GetId());
  }
  return ids;
}

struct BoxCase {
  const char* name;
  long style;
  wxArtID art;
  std::vector<int> buttons;
  // The id that GetEscapeId must report.
  int escape;  // the answer of Escape
  // Lets GoogleTest print a case by its name in failure output.
  friend void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }
};

class IconMessageBoxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(IconMessageBoxTest, ShowsTheIconOfItsKindAndItsButtons) {
  const BoxCase& c = GetParam();
  IconMessageBox box(nullptr, "text", "caption", c.style);
  EXPECT_TRUE(wxArtProvider::GetBitmap(c.art, wxART_MESSAGE_BOX).IsOk());
  EXPECT_TRUE(shows_icon(box, c.art));
  std::vector<int> buttons = buttons_of(box);
  // Sorting removes any dependence on the order the box adds its buttons; the expected lists are
  // written already sorted.
  std::sort(buttons.begin(), buttons.end());
  EXPECT_EQ(buttons, c.buttons);
  EXPECT_EQ(box.GetEscapeId(), c.escape);
  EXPECT_EQ(box.GetTitle(), "caption");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, IconMessageBoxTest,
    ::testing::Values(BoxCase{"Error", wxOK | wxICON_ERROR, wxART_ERROR, {wxID_OK}, wxID_OK},
                      BoxCase{"Prompt", wxOK | wxICON_EXCLAMATION, wxART_WARNING, {wxID_OK},
                              wxID_OK},
                      BoxCase{"Question", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION,
                              wxART_QUESTION, {wxID_YES, wxID_NO}, wxID_NO}),
    [](const ::testing::TestParamInfo<BoxCase>& param) { return std::string(param.param.name); });

// A run's error in the dialog's own box, with the error icon; Enter closes it.
TEST_F(DialogTest, ARunErrorComesInABoxWithTheErrorIcon) {
  dialog.set_message_box(show_message_box);
  wxEventLoopBase* dialog_loop = nullptr;
  bool icon = false;
  std::string text;
  bool answered = false;
  // Bound to the application, this runs on every idle turn. It returns while the dialog's own loop
  // is the active one, so it acts only inside the nested loop of the shown box. `answered` stops
  // it after one key press.
  auto answer_box = [&](wxIdleEvent& event) {
    event.Skip();
    if (answered || wxEventLoopBase::GetActive() == dialog_loop) return;
    for (wxWindow* window : wxTopLevelWindows) {
      auto* box = dynamic_cast<IconMessageBox*>(window);
      if (box == nullptr || !box->IsShown()) continue;
      icon = shows_icon(*box, wxART_ERROR);
      for (wxWindow* child : box->GetChildren()) {
        // When there are several labels, the last static text child's label is the one kept.
        if (auto* label = dynamic_cast<wxStaticText*>(child)) text = label->GetLabel().utf8_string();
      }
      answered = press_keys("Return");
    }
    // Keeps idle events coming until the box appears; otherwise the loop could wait with no event
    // to deliver.
    if (!answered) event.RequestMore();
  };
  int result = run_modal([&] {
    // Read inside the modal run, so it is the dialog's loop and not the test's.
    dialog_loop = wxEventLoopBase::GetActive();
    wxTheApp->Bind(wxEVT_IDLE, answer_box);
    type(kIdSourcePath, "/nonexistent/source.txt");
    click(kIdGo);
    // Unbound before the lambda's captured locals go out of scope.
    wxTheApp->Unbind(wxEVT_IDLE, answer_box);
    dialog.EndModal(wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_TRUE(answered);
  EXPECT_TRUE(icon);
  EXPECT_EQ(text,
            "Err: [OnBtnSrc]: Can't open Src file.\n\n/nonexistent/source.txt\nNo such file or directory.");
}

}  // namespace
}  // namespace vocabulor::gui_testing

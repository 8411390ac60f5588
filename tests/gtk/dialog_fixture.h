#pragma once

// A main dialog ready for a test: initialised as when it is shown, with its
// message boxes recorded instead of shown, and helpers that click its
// controls the way the toolkit reports a click.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/gtk/main_dialog.h"

namespace vocabulor::gui_testing {

struct ShownBox {
  std::string text;
  std::string caption;
  long style;
};

class DialogTest : public ::testing::Test {
 protected:
  DialogTest() {
    dialog.set_message_box([this](const wxString& text, const wxString& caption, long style,
                                  wxWindow*) {
      boxes.push_back({text.utf8_string(), caption.utf8_string(), style});
      return (style & wxYES_NO) != 0 ? answer : wxOK;
    });
    dialog.InitDialog();
  }

  template <typename Control = wxWindow>
  Control* control(int id) {
    auto* found = dynamic_cast<Control*>(dialog.FindWindow(id));
    EXPECT_NE(found, nullptr) << "no control " << id << " of the expected kind";
    return found;
  }

  wxTextCtrl* edit(int id) { return control<wxTextCtrl>(id); }

  void type(int id, const std::string& text) { edit(id)->ChangeValue(wxString::FromUTF8(text)); }

  // What the toolkit sends for a click: the state changes, then the command.
  void click(int id) {
    wxWindow* window = control(id);
    wxEventType type = wxEVT_BUTTON;
    if (auto* radio = dynamic_cast<wxRadioButton*>(window)) {
      radio->SetValue(true);
      type = wxEVT_RADIOBUTTON;
    } else if (auto* box = dynamic_cast<wxCheckBox*>(window)) {
      box->SetValue(!box->GetValue());
      type = wxEVT_CHECKBOX;
    }
    wxCommandEvent event(type, id);
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
  }

  // Runs `steps` inside the dialog's modal loop, as the application does, and
  // returns the modal result. The steps must end the loop.
  int run_modal(std::function<void()> steps) {
    dialog.CallAfter(std::move(steps));
    return dialog.ShowModal();
  }

  // Lets the toolkit deliver what is queued (painting, X events).
  static void settle() {
    for (int i = 0; i < 20; ++i) {
      wxYield();
      wxMilliSleep(5);
    }
  }

  // Lets the toolkit work until `done` holds; gives up after a while that
  // only a hung toolkit reaches (the test's checks then fail).
  static void wait_until(const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i) {
      wxYield();
      wxMilliSleep(10);
    }
  }

  MainDialog dialog;
  std::vector<ShownBox> boxes;
  int answer = wxNO;  // to a Yes/No question
};

}  // namespace vocabulor::gui_testing

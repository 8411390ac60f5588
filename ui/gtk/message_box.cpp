/*
 * Builds a dialog with an art-provider icon picked from the style bits, the text, and a standard
 * OK or Yes/No button row. ask shows it modally and turns the button ids into wxOK, wxYES or wxNO.
 * show_message_box builds one on the stack and asks it.
 */
#include "ui/gtk/message_box.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace vocabulor {
namespace {

// The checks run in order, so a style holding both wxICON_ERROR and wxICON_QUESTION gets the error
// icon; a style with none of them gets the information icon.
wxArtID icon_art(long style) {
  if ((style & wxICON_ERROR) != 0) return wxART_ERROR;
  if ((style & wxICON_WARNING) != 0) return wxART_WARNING;
  if ((style & wxICON_QUESTION) != 0) return wxART_QUESTION;
  return wxART_INFORMATION;
}

}  // namespace

IconMessageBox::IconMessageBox(wxWindow* parent, const wxString& text, const wxString& caption,
                               long style)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  wxBitmap icon = wxArtProvider::GetBitmap(icon_art(style), wxART_MESSAGE_BOX);
  // Without a bitmap from the art provider, the row holds only the text.
  if (icon.IsOk()) {
    body->Add(new wxStaticBitmap(this, wxID_ANY, icon), wxSizerFlags().Top().Border(wxALL, 12));
  }
  body->Add(new wxStaticText(this, wxID_ANY, text),
            wxSizerFlags(1).CentreVertical().Border(wxTOP | wxBOTTOM | wxRIGHT, 12));

  // wxYES_NO is the two bits wxYES | wxNO, so both must be set: a style with wxYES alone gets the
  // OK button.
  const bool yes_no = (style & wxYES_NO) == wxYES_NO;
  wxStdDialogButtonSizer* buttons = CreateStdDialogButtonSizer(yes_no ? (wxYES | wxNO) : wxOK);
  // wxNO_DEFAULT counts only with Yes/No.
  wxWindowID default_id = yes_no ? ((style & wxNO_DEFAULT) != 0 ? wxID_NO : wxID_YES) : wxID_OK;
  if (auto* button = dynamic_cast<wxButton*>(FindWindow(default_id))) {
    button->SetDefault();
    button->SetFocus();
  }
  // Escape and the close box end the modal loop with wxID_NO, which ask turns into wxNO.
  SetEscapeId(yes_no ? wxID_NO : wxID_OK);
  SetAffirmativeId(yes_no ? wxID_YES : wxID_OK);

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(body, wxSizerFlags(1).Expand());
  column->Add(buttons, wxSizerFlags().Expand().Border(wxALL, 8));
  SetSizerAndFit(column);
  CentreOnParent();
}

int IconMessageBox::ask() {
  switch (ShowModal()) {
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    // Any other id, wxID_OK and wxID_CANCEL among them, answers wxOK.
    default: return wxOK;
  }
}

int show_message_box(const wxString& text, const wxString& caption, long style,
                     wxWindow* parent) {
  IconMessageBox box(parent, text, caption, style);
  return box.ask();
}

}  // namespace vocabulor
